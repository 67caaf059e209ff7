# 64-bit ARM Linux: cross-built with Debian's toolchain and the arm64 libraries through
# multiarch; its programs run under qemu-user with the arm64 sysroot.
PLATFORMS += aarch64
aarch64_BUILD ?= build-aarch64
aarch64_SYSROOT ?= /usr/aarch64-linux-gnu
aarch64_PURPOSE = cross-arm64
aarch64_CMAKE = -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DZORBIX_ARM_SYSROOT=$(aarch64_SYSROOT)
# The unit tests that fork a child process are left out: fork hangs under qemu-user here
# (the ARM program itself goes through pipes in compare-aarch64). The end-to-end tests too:
# they drive this machine's terminal, and compare-aarch64 types their keys through a pipe.
aarch64_FORKING_TESTS = ProgramOnPipes\.|WriteAll\.WaitsWhileANonBlockingPipeIsFull|TerminalKeys\.(ResizeWhileWaiting|TerminatingSignalWhileWaiting|WaitingAsideEndsOnATerminatingSignal)|ResultsFileTest\.(ConcurrentSaves|ReadOnly|Regression(CutMarkLost|PartRecordLeft)OnFullDisk|FullDisk|RegressionFailedFirstSave|FailedSaveKeepsAnEmpty)
aarch64_CTEST = -LE e2e -E '$(aarch64_FORKING_TESTS)'
aarch64_COMPARE = --other "qemu-aarch64 -L $(aarch64_SYSROOT) $(aarch64_BUILD)/zorbix"
