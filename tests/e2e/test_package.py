"""Installing: `cmake --install` into a prefix and the Debian package from CPack both hold
the program and its manual page, and the installed program runs.

Usage: test_package.py PATH-TO-ZORBIX (in the build directory). Prints one line per case
and "N passed, M failed".
"""

import os
import shutil
import subprocess
import sys
import tempfile

BUILD = None


def run_installed(binary):
    """The installed program computes from a piped key script."""
    out = subprocess.run([binary], input=b"6*7=", stdout=subprocess.PIPE, timeout=20,
                         check=True).stdout.decode()
    display = out.split("\n")[3]
    assert display.rstrip().endswith("42 │ │"), display
    direct = subprocess.run([binary, "x"], stdout=subprocess.PIPE, timeout=20, check=True)
    assert direct.stdout == b"Direktmode noch ohne Funktion!\n", direct.stdout


def cmake_install():
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        for path in ("bin/zorbix", "share/man/man1/zorbix.1", "share/doc/zorbix/README.md"):
            assert os.path.exists(os.path.join(prefix, path)), path
        run_installed(os.path.join(prefix, "bin", "zorbix"))


def debian_package():
    if shutil.which("dpkg-deb") is None:
        return "skip"
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["cpack", "-G", "DEB", "-B", work], cwd=BUILD, check=True,
                       stdout=subprocess.DEVNULL)
        debs = [f for f in os.listdir(work) if f.endswith(".deb")]
        assert len(debs) == 1, debs
        root = os.path.join(work, "root")
        subprocess.run(["dpkg-deb", "-x", os.path.join(work, debs[0]), root], check=True)
        fields = subprocess.run(["dpkg-deb", "-f", os.path.join(work, debs[0]), "Package",
                                 "Depends"], stdout=subprocess.PIPE, check=True).stdout.decode()
        assert "Package: zorbix" in fields and "libstdc++6" in fields, fields
        assert os.path.exists(os.path.join(root, "usr/share/man/man1/zorbix.1"))
        run_installed(os.path.join(root, "usr/bin/zorbix"))


def main():
    global BUILD
    BUILD = os.path.dirname(os.path.abspath(sys.argv[1]))
    passed = failed = skipped = 0
    for name, case in [("cmake --install", cmake_install), ("Debian package", debian_package)]:
        try:
            if case() == "skip":
                skipped += 1
                print("skip  " + name)
                continue
            passed += 1
            print("ok    " + name)
        except Exception as error:  # a failed check or command: report it with the case
            failed += 1
            print("FAIL  %s: %r" % (name, error))
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
