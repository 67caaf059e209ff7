"""Installing: `cmake --install` into a prefix and the Debian package from CPack both hold
the program, its compressed manual page, the licence, the copyright file, the changelog and
the README with the documents it links to (every link of the installed README and documents
leads to an installed file), and the installed program runs; `make uninstall` removes every
installed file again.
lintian, where it is installed, finds no error, no warning and no hardening tag in the
package.

Usage: test_package.py PATH-TO-ZORBIX [lintian] (in the build directory): the install and
package cases, or with "lintian" the lintian case alone. Prints one line per case and
"N passed, M failed, K skipped"; exits with 77 (skipped) when a case could not run for a
missing program, and fails instead under CI=true.
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmuxharness import Skipped, run_cases  # noqa: E402

BUILD = None
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WORK = None  # a temporary folder for the package, made once for the cases that need it

# What both ways of installing put under the prefix, with the source file each must equal
# (None: checked otherwise). The manual page and the changelog are gzipped.
DOC = "share/doc/zorbix/"
INSTALLED = {
    "bin/zorbix": None,
    "share/man/man1/zorbix.1.gz": "man/zorbix.1",
    DOC + "README.md": "README.md",
    DOC + "LICENSE": "LICENSE",
    DOC + "copyright": "packaging/copyright",
    DOC + "changelog.gz": None,
}
INSTALLED.update({DOC + "docs/" + name: "docs/" + name for name in (
    "architecture.md", "benchmarks.md", "panel.png", "platforms.md", "terminals.md", "testing.md")})
LINK = re.compile(r"\]\(([^)\s]+)\)")


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    return gzip.decompress(data) if path.endswith(".gz") else data


def check_files(prefix):
    for path, source in INSTALLED.items():
        full = os.path.join(prefix, path)
        assert os.path.exists(full), path
        if source is not None:
            assert read(full) == read(os.path.join(SOURCE, source)), "%s differs from %s" % (
                path, source)
    changelog = read(os.path.join(prefix, DOC + "changelog.gz")).decode()
    assert changelog.startswith("zorbix (1.0.0) "), changelog
    check_links(prefix)


def check_links(prefix):
    """Every relative link of the installed Markdown files leads to an installed file."""
    for path in INSTALLED:
        if not path.endswith(".md"):
            continue
        full = os.path.join(prefix, path)
        with open(full, encoding="utf-8") as f:
            targets = LINK.findall(f.read())
        for target in targets:
            target = target.split("#", 1)[0]
            if not target or re.match(r"[a-z]+:", target):
                continue  # within the page, or another site
            linked = os.path.normpath(os.path.join(os.path.dirname(full), target))
            assert os.path.exists(linked), "%s links to %s, which is not installed" % (path, target)


def run_installed(binary):
    """The installed program computes from a piped key script."""
    out = subprocess.run([binary], input=b"6*7=", stdout=subprocess.PIPE, timeout=20,
                         check=True).stdout.decode()
    display = out.split("\n")[3]
    assert display.rstrip().endswith("42 │ │"), display
    direct = subprocess.run([binary, "x"], stdout=subprocess.PIPE, timeout=20, check=True)
    assert direct.stdout == b"Direktmode noch ohne Funktion!\n", direct.stdout


def make_quietly(*args):
    # Whatever the make running this test passes on is not for this one.
    env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MAKELEVEL", "MFLAGS")}
    subprocess.run(["make", "-s", "-C", SOURCE, "BUILD=" + BUILD] + list(args), check=True,
                   stdout=subprocess.DEVNULL, env=env)


def cmake_install():
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        check_files(prefix)
        run_installed(os.path.join(prefix, "bin", "zorbix"))


def make_uninstall():
    """`make install` into a prefix, then `make uninstall` leaves nothing of it. The record
    of an install the user made from this build is put back afterwards."""
    record = os.path.join(BUILD, "installed-files.txt")
    kept = read(record) if os.path.exists(record) else None
    try:
        with tempfile.TemporaryDirectory() as prefix:
            make_quietly("install", "PREFIX=" + prefix)
            check_files(prefix)
            make_quietly("uninstall")
            left = [os.path.relpath(os.path.join(d, f), prefix)
                    for d, _, files in os.walk(prefix) for f in files]
            assert not left, "left by make uninstall: %s" % left
            assert not os.path.exists(os.path.join(prefix, DOC)), "make uninstall left " + DOC
            assert not os.path.exists(record), "make uninstall kept its list"
    finally:
        if kept is not None:
            with open(record, "wb") as f:
                f.write(kept)
        elif os.path.exists(record):
            os.remove(record)


def package():
    """The .deb that `cpack -G DEB` makes, built once."""
    debs = [f for f in os.listdir(WORK) if f.endswith(".deb")]
    if not debs:
        subprocess.run(["cpack", "-G", "DEB", "-B", WORK], cwd=BUILD, check=True,
                       stdout=subprocess.DEVNULL)
        debs = [f for f in os.listdir(WORK) if f.endswith(".deb")]
    assert len(debs) == 1, debs
    return os.path.join(WORK, debs[0])


def debian_package():
    if shutil.which("dpkg-deb") is None:
        raise Skipped("dpkg-deb is not installed (Debian package dpkg)")
    deb = package()
    root = os.path.join(WORK, "root")
    shutil.rmtree(root, ignore_errors=True)
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    fields = subprocess.run(["dpkg-deb", "-f", deb, "Package", "Depends", "Maintainer"],
                            stdout=subprocess.PIPE, check=True).stdout.decode()
    assert "Package: zorbix" in fields and "libstdc++6" in fields, fields
    # The maintainer the README names, not a placeholder host.
    maintainer = re.search(r"^Maintainer: (.*)$", fields, re.M).group(1)
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        assert maintainer in f.read(), "README does not name the maintainer %r" % maintainer
    check_files(os.path.join(root, "usr"))
    run_installed(os.path.join(root, "usr/bin/zorbix"))


def lintian():
    """Every tag lintian reports, pedantic and informational ones included; errors,
    warnings and hardening tags fail the case, the rest are listed on its line."""
    return lintian_clean(package)


def lintian_clean(deb):
    """lintian on the package that deb() gives: fails on an error, a warning or a hardening
    tag; the other tags are returned for the case's line."""
    if shutil.which("lintian") is None:
        raise Skipped("lintian is not installed (Debian package lintian)")
    if shutil.which("dpkg-deb") is None:
        raise Skipped("dpkg-deb is not installed (Debian package dpkg)")
    argv = ["lintian", "-I", "--pedantic"]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        argv.append("--allow-root")
    result = subprocess.run(argv + [deb()], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=240)
    tags = [line for line in result.stdout.decode().splitlines() if re.match(r"[EWIPXO]: ", line)]
    bad = [t for t in tags if t[0] in "EW" or re.match(r"\w: \S+: hardening-", t)]
    assert not bad, "lintian:\n" + "\n".join(bad)
    # Without a tag to blame, a non-zero status means lintian could not check the package.
    assert result.returncode == 0, "lintian failed with %d: %s" % (
        result.returncode, result.stderr.decode())
    return "remaining: " + ("; ".join(tags) if tags else "none")


def main():
    global BUILD, WORK
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in ([], ["lintian"]):
        print("usage: test_package.py PATH-TO-ZORBIX [lintian]")
        return 2
    BUILD = os.path.dirname(os.path.abspath(sys.argv[1]))
    if sys.argv[2:] == ["lintian"]:
        cases = [("lintian -I --pedantic on the Debian package", lintian)]
    else:
        cases = [("cmake --install", cmake_install), ("make install, make uninstall", make_uninstall),
                 ("Debian package", debian_package)]
    with tempfile.TemporaryDirectory() as work:
        WORK = work
        return run_cases(cases, workers=1)


if __name__ == "__main__":
    sys.exit(main())
