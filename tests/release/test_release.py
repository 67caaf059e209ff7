"""The release of `make release` (run by `make test-release`): SHA256SUMS; the source
tarball is the commit's tree; each archive holds its files with owner 0 and the commit's
time, the documents that the README links to among them and every link of theirs leading
to a file there, the Windows texts with CRLF; the Linux programs are static and stripped, the Windows
one stripped and with the commit's time, no program holding a path of the build; a
clone in another folder, released later and with another time zone, umask and locale,
gives the same bytes; the static programs start, compute and save where nothing is installed:
x86-64 in a minimal Debian root (the locale's charset judged by the locale's name where the
root has no such locale), aarch64 under qemu-aarch64 with no arm64 library, Windows under
wine; lintian passes the Debian package.

Usage: test_release.py --dist DIR --minimal-root DIR --win-libs DIR [--jobs N]
Prints one line per case and "N passed, M failed, K skipped"; exits with 77 when a case
could not run for a missing program (failing instead under CI=true).
"""

import argparse
import fcntl
import gzip
import io
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import termios
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from tmuxharness import Skipped, run_cases  # noqa: E402
from test_package import lintian_clean  # noqa: E402

ARGS = None
with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as cmake_lists:
    VERSION = re.search(r"project\(zorbix VERSION ([^ )]+)", cmake_lists.read()).group(1)
COMMIT = subprocess.run(["git", "-C", SOURCE, "rev-parse", "HEAD"], stdout=subprocess.PIPE,
                        check=True, text=True).stdout.strip()
EPOCH = int(subprocess.run(["git", "-C", SOURCE, "log", "-1", "--format=%ct", COMMIT],
                           stdout=subprocess.PIPE, check=True, text=True).stdout)

LINUX = {"x86_64": "zorbix-%s-x86_64-linux" % VERSION, "aarch64": "zorbix-%s-aarch64-linux" % VERSION}
WINDOWS = "zorbix-%s-x86_64-windows" % VERSION
ARTEFACTS = ["zorbix-%s.tar.gz" % VERSION, LINUX["x86_64"] + ".tar.gz", LINUX["aarch64"] + ".tar.gz",
             WINDOWS + ".zip", "zorbix_%s_amd64.deb" % VERSION]
# The documents the README links to, in docs/ beside it as in the source tree.
DOCUMENTS = ["docs/architecture.md", "docs/benchmarks.md", "docs/panel.png", "docs/platforms.md",
             "docs/terminals.md", "docs/testing.md"]
LINUX_FILES = ["LICENSE", "README.md", "THIRD-PARTY-NOTICES.txt", "licenses/GPL-3.txt",
               "licenses/LGPL-2.1.txt", "licenses/LGPL-3.txt", "zorbix", "zorbix.1"] + DOCUMENTS
WINDOWS_FILES = ["LICENSE.txt", "README.txt", "THIRD-PARTY-NOTICES.txt", "licenses/GPL-3.txt",
                 "licenses/LGPL-3.txt", "zorbix.exe"] + DOCUMENTS
# The zip's names of the source's README and licence.
WINDOWS_NAMES = {"README.txt": "README.md", "LICENSE.txt": "LICENSE"}
LINK = re.compile(r"\]\(([^)\s]+)\)")

# 6 * 7 = and F2 (as an xterm sends it), then the end of the input.
SCRIPT = b"6*7=\x1bOQ"
DISPLAY_42 = re.compile(r"^ +│ │ +42 │ │$", re.M)
SAVED_42 = "x=42.000000000000000000"


def dist(name):
    return os.path.join(ARGS.dist, name)


def run(argv, **kw):
    return subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True, **kw)


def need(program, package):
    if shutil.which(program) is None:
        raise Skipped("%s is not installed (Debian package %s)" % (program, package))


def source_file(name):
    """The file as the commit has it (the release is of the commit, not of the work tree)."""
    return run(["git", "-C", SOURCE, "show", "%s:%s" % (COMMIT, name)]).stdout


def check_links(files, what):
    """Every link to a file in the archive's Markdown texts (the README, whatever its name
    there, and docs/) leads to a file of the archive; files maps names below the top folder
    to their bytes."""
    for name, data in files.items():
        if not (name.endswith(".md") or name.startswith("README")):
            continue
        for target in LINK.findall(data.decode()):
            target = target.split("#", 1)[0]
            if not target or re.match(r"[a-z]+:", target):
                continue  # within the page, or another site
            linked = os.path.normpath(os.path.join(os.path.dirname(name), target))
            assert linked in files, "%s: %s links to %s, which it does not hold" % (what, name, target)


def checksums():
    listed = run(["sha256sum", "-c", "SHA256SUMS"], cwd=ARGS.dist).stdout.decode()
    names = sorted(line.rsplit(": ", 1)[0] for line in listed.splitlines())
    assert names == sorted(ARTEFACTS), "SHA256SUMS lists %s" % names
    assert all(line.endswith(": OK") for line in listed.splitlines()), listed


def source_tarball():
    """Byte for byte what git archive makes of the commit."""
    with gzip.open(dist(ARTEFACTS[0])) as f:
        packed = f.read()
    expected = run(["git", "-C", SOURCE, "archive", "--format=tar",
                    "--prefix=zorbix-%s/" % VERSION, COMMIT]).stdout
    assert packed == expected, "the source tarball is not the tree of %s" % COMMIT
    with open(dist(ARTEFACTS[0]), "rb") as f:
        gz = f.read(10)
    assert gz[4:8] == b"\0\0\0\0", "the gzip header holds a time"


def no_build_path(program, what):
    """No path of this machine's build in the program: of the checkout, of the release's
    build folder, of the Windows libraries."""
    for path in (SOURCE, ARGS.win_libs, "build-release/"):
        assert os.fsencode(path) not in program, "%s holds the path %s" % (what, path)


def tar_members(path):
    with tarfile.open(path) as tar:
        return {m.name: (m, tar.extractfile(m).read() if m.isfile() else None) for m in tar}


def check_layout(names, top, files):
    """Exactly the files and their folders, sorted."""
    expected = {top + "/" + f for f in files} | {top}
    expected |= {top + "/" + os.path.dirname(f) for f in files if "/" in f}
    assert set(n.rstrip("/") for n in names) == expected, "members: %s" % sorted(names)
    assert list(names) == sorted(names), "members not sorted: %s" % list(names)


def linux_archive(arch, machine):
    def case():
        top = LINUX[arch]
        members = tar_members(dist(top + ".tar.gz"))
        check_layout(members, top, LINUX_FILES)
        for name, (info, _) in members.items():
            assert (info.uid, info.gid, info.uname, info.gname) == (0, 0, "", ""), name
            assert info.mtime == EPOCH, "%s: time %d, not the commit's %d" % (name, info.mtime, EPOCH)
            executable = info.isdir() or name.endswith("/zorbix")
            assert info.mode == (0o755 if executable else 0o644), "%s: mode %o" % (name, info.mode)
        for name in ["README.md", "LICENSE"] + DOCUMENTS:
            assert members[top + "/" + name][1] == source_file(name), name
        assert members[top + "/zorbix.1"][1] == source_file("man/zorbix.1")
        check_links({n[len(top) + 1:]: data for n, (_, data) in members.items() if data is not None}, top)
        no_build_path(members[top + "/zorbix"][1], top + "/zorbix")
        with tempfile.TemporaryDirectory() as work:
            program = os.path.join(work, "zorbix")
            with open(program, "wb") as f:
                f.write(members[top + "/zorbix"][1])
            kind = run(["file", "-b", program]).stdout.decode()
            assert machine in kind and "statically linked" in kind and ", stripped" in kind, kind
            dynamic = run(["readelf", "-d", program]).stdout.decode()
            assert "There is no dynamic section" in dynamic, dynamic
        # The notice names the versions of GMP and MPFR that were linked.
        notice = members[top + "/THIRD-PARTY-NOTICES.txt"][1].decode()
        # The package of this architecture: multiarch may have installed it for two.
        multiarch = ":arm64" if arch == "aarch64" else ":" + run(
            ["dpkg", "--print-architecture"]).stdout.decode().strip()
        for package, source in (("libmpfr-dev", "mpfr4"), ("libgmp-dev", "gmp")):
            version = run(["dpkg-query", "-W", "-f", "${Version}", package + multiarch]).stdout.decode()
            assert re.search(r"source package %s, version %s\b" % (source, re.escape(version)),
                             " ".join(notice.split())), "%s %s not in the notice" % (source, version)
        return "%d bytes" % len(members[top + "/zorbix"][1])
    return case


def windows_archive():
    top = WINDOWS
    with zipfile.ZipFile(dist(top + ".zip")) as z:
        infos = z.infolist()
        check_layout([i.filename for i in infos], top, WINDOWS_FILES)
        stamp = time.gmtime(EPOCH - EPOCH % 2)[:6]  # a zip's times go in steps of 2 seconds
        for info in infos:
            assert info.date_time == stamp, "%s: %s" % (info.filename, info.date_time)
        files = {i.filename[len(top) + 1:]: z.read(i) for i in infos if not i.is_dir()}
    for name, data in files.items():
        if name.endswith((".txt", ".md")):
            assert re.search(rb"(?<!\r)\n", data) is None, name + ": a line without CR"
        source = WINDOWS_NAMES.get(name, name)
        if source in ["README.md", "LICENSE"] + DOCUMENTS:
            # The source's text but for its line ends and the links to the renamed files.
            if name.endswith(".png"):
                assert data == source_file(source), name
            else:
                back = re.sub(r"\]\((README|LICENSE)\.txt([#)])",
                              lambda m: "](%s%s" % (WINDOWS_NAMES[m.group(1) + ".txt"], m.group(2)),
                              data.decode().replace("\r\n", "\n"))
                assert back == source_file(source).decode(), name
    check_links(files, top)
    exe = files["zorbix.exe"]
    no_build_path(exe, "zorbix.exe")
    assert exe[:2] == b"MZ"
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    assert exe[pe:pe + 4] == b"PE\0\0"
    # The linker writes none; strip writes SOURCE_DATE_EPOCH.
    stamp = struct.unpack_from("<I", exe, pe + 8)[0]
    assert stamp in (0, EPOCH), "the PE header holds the time %d, not the commit's" % stamp
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "zorbix.exe")
        with open(path, "wb") as f:
            f.write(exe)
        sections = run(["x86_64-w64-mingw32-objdump", "-h", path]).stdout.decode()
    debug = re.findall(r"\.debug_\w+", sections)
    assert not debug, "not stripped: " + " ".join(debug)
    return "zorbix.exe %d bytes" % len(exe)


def debian_package():
    deb = dist(ARTEFACTS[4])
    listing = run(["dpkg-deb", "--fsys-tarfile", deb]).stdout
    with tarfile.open(fileobj=io.BytesIO(listing)) as tar:
        for m in tar:
            assert (m.uid, m.gid) == (0, 0), m.name
            assert m.mtime == EPOCH, "%s: time %d, not the commit's %d" % (m.name, m.mtime, EPOCH)
            if m.name.endswith("/bin/zorbix"):
                no_build_path(tar.extractfile(m).read(), "the package's zorbix")
    return lintian_clean(lambda: deb)


def reproducible():
    """A second clone of the commit, in a folder of another name and depth, released after
    this release in another time zone, umask and locale, gives every artefact byte for
    byte as this release does."""
    with tempfile.TemporaryDirectory(prefix="zorbix-reproduce-") as work:
        clone = os.path.join(work, "a", "much", "deeper", "folder", "second-clone")
        env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MAKELEVEL", "MFLAGS")}
        time.sleep(1.1)  # another second of the clock than the release before
        run(["git", "clone", "-q", "--no-checkout", SOURCE, clone])
        run(["git", "-C", clone, "checkout", "-q", COMMIT])
        log = os.path.join(work, "release.log")
        with open(log, "wb") as out:
            made = subprocess.run(
                ["make", "-s", "release", "JOBS=%d" % ARGS.jobs, "WIN_LIBS=" + ARGS.win_libs],
                cwd=clone, stdout=out, stderr=subprocess.STDOUT,
                env=dict(env, TZ="Pacific/Kiritimati", LANG="C.UTF-8", LC_ALL="C.UTF-8"),
                preexec_fn=lambda: os.umask(0o077))
        if made.returncode != 0:
            with open(log, encoding="utf-8", errors="replace") as f:
                raise AssertionError("make release in %s failed:\n%s" % (clone, f.read()[-3000:]))
        different = []
        for name in ARTEFACTS + ["SHA256SUMS"]:
            with open(dist(name), "rb") as a, open(os.path.join(clone, "dist", name), "rb") as b:
                if a.read() != b.read():
                    different.append(name)
        assert not different, "not the same bytes: " + ", ".join(different)
    return "%d artefacts the same from 2 folders" % (len(ARTEFACTS) + 1)


def extract(archive, member, to):
    """One member of a release archive into the folder to; its path."""
    path = os.path.join(to, os.path.basename(member))
    if archive.endswith(".zip"):
        with zipfile.ZipFile(archive) as z:
            data = z.read(member)
    else:
        with tarfile.open(archive) as tar:
            data = tar.extractfile(member).read()
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, 0o755)
    return path


def computes_and_saves(argv, folder, env, preexec=None, results=None):
    """The program with the script on its input pipe shows 42 and saves it to ERGEBNIS.TXT."""
    done = subprocess.run(argv, input=SCRIPT, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          cwd=None if preexec else folder, env=env, preexec_fn=preexec, timeout=120)
    screen = done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    assert done.returncode == 0, "status %d: %s" % (done.returncode, done.stderr.decode())
    assert DISPLAY_42.search(screen), "no 42 on the display:\n" + screen
    with open(os.path.join(results or folder, "ERGEBNIS.TXT"), encoding="ascii") as f:
        saved = f.read()
    assert SAVED_42 in saved, "ERGEBNIS.TXT: " + saved


def in_terminal(argv, env, preexec):
    """What the program writes to an 80x25 terminal before Ctrl+C ends it, answering its
    cursor query."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, env=env,
                            start_new_session=True, preexec_fn=preexec)
    os.close(slave)
    out = b""
    try:
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.3)
            if not ready:
                if out:
                    break  # the panel is drawn and the program waits for a key
                continue
            data = os.read(master, 65536)
            out += data
            if b"\x1b[6n" in data:
                os.write(master, b"\x1b[1;1R")
        os.write(master, b"\x03")
        status = proc.wait(timeout=10)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        os.close(master)
    assert status == 0, "status %d" % status
    return out


def minimal_root():
    """The static x86-64 program in a minimal Debian root: no MPFR there, no locale but
    C.UTF-8."""
    if os.geteuid() != 0:
        raise Skipped("chroot needs root")
    root = os.path.abspath(ARGS.minimal_root)
    assert os.path.isfile(os.path.join(root, "etc", "debian_version")), "no root in " + root
    found = run(["find", root, "-name", "libmpfr*", "-not", "-path", "*/share/doc/*"]).stdout.decode()
    assert not found.strip(), "the minimal root has MPFR: " + found
    home = os.path.join(root, "opt", "zorbix-release-test")
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(home, "work"))
    try:
        extract(dist(LINUX["x86_64"] + ".tar.gz"), LINUX["x86_64"] + "/zorbix", home)

        def enter():
            os.chroot(root)
            os.chdir("/opt/zorbix-release-test/work")
        env = {"PATH": "/usr/bin:/bin"}
        computes_and_saves(["/opt/zorbix-release-test/zorbix"], None, env, enter,
                           results=os.path.join(home, "work"))
        utf8, dec = "┌".encode(), b"\x1b(0"
        charsets = []
        for variables, want in ((dict(LANG="xx_XX.UTF-8"), utf8), (dict(LC_ALL="en_US.UTF-8"), utf8),
                                (dict(LC_ALL="C.UTF-8"), utf8), (dict(LANG="C"), dec),
                                (dict(LANG="xx_XX.ISO-8859-1"), dec)):
            shown = in_terminal(["/opt/zorbix-release-test/zorbix"], dict(env, TERM="xterm", **variables),
                                enter)
            got = utf8 if utf8 in shown else dec if dec in shown else None
            assert got == want, "%s: drawn %s" % (variables, {utf8: "in UTF-8", dec: "with the DEC set"}.get(
                got, "with neither: %r" % shown[:300]))
            charsets.append("%s %s" % ("=".join(*variables.items()), "UTF-8" if got == utf8 else "DEC"))
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return "; ".join(charsets)


def aarch64_under_qemu():
    need("qemu-aarch64", "qemu-user")
    with tempfile.TemporaryDirectory() as work:
        program = extract(dist(LINUX["aarch64"] + ".tar.gz"), LINUX["aarch64"] + "/zorbix", work)
        empty = os.path.join(work, "no-arm64-libraries")
        os.mkdir(empty)
        folder = os.path.join(work, "work")
        os.mkdir(folder)
        computes_and_saves(["qemu-aarch64", "-L", empty, program], folder, {"PATH": os.environ["PATH"]})


def windows_under_wine():
    need("wine", "wine")
    with tempfile.TemporaryDirectory() as work:
        program = extract(dist(WINDOWS + ".zip"), WINDOWS + "/zorbix.exe", work)
        folder = os.path.join(work, "work")
        os.mkdir(folder)
        env = {"PATH": os.environ["PATH"], "HOME": work, "WINEDEBUG": "-all",
               "WINEPREFIX": os.path.join(work, "wineprefix")}
        computes_and_saves(["wine", program], folder, env)


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--dist", required=True)
    ap.add_argument("--minimal-root", required=True)
    ap.add_argument("--win-libs", required=True)
    ap.add_argument("--jobs", type=int, default=2)
    ARGS = ap.parse_args()
    ARGS.dist = os.path.abspath(ARGS.dist)
    cases = [("a clone elsewhere, later: the same bytes", reproducible),
             ("SHA256SUMS", checksums),
             ("the source tarball is the tree of the commit", source_tarball),
             ("x86-64 Linux archive, static program", linux_archive("x86_64", "x86-64")),
             ("aarch64 Linux archive, static program", linux_archive("aarch64", "ARM aarch64")),
             ("Windows zip: CRLF texts, stripped program with the commit's time", windows_archive),
             ("Debian package: owners and times, lintian", debian_package),
             ("x86-64 program in a minimal Debian root: computes, saves, charset", minimal_root),
             ("aarch64 program under qemu-aarch64 without arm64 libraries", aarch64_under_qemu),
             ("Windows program under wine", windows_under_wine)]
    return run_cases(cases, workers=4)


if __name__ == "__main__":
    sys.exit(main())
