#!/usr/bin/env python3
"""One release archive of the zorbix program, the same bytes from the same inputs.

    release.py OUT --program FILE --source DIR --map FILE --platform TEXT
               [--manual] [--libs-from DIR]

OUT ends in .tar.gz (Linux: the program, its manual page with --manual, README.md,
LICENSE) or .zip (Windows: the program, README.txt and LICENSE.txt, every text with CRLF
line ends, the links to the renamed files following them). Both hold the files that the
README links to, and those that the linked Markdown files link to in turn (docs/), so that
its links lead somewhere; THIRD-PARTY-NOTICES.txt; and the licence texts of what the
program links statically, under licenses/. Everything lies in one folder named as OUT
without its suffix.

What is linked is read from the linker's map (ld -Map): every archive that gave a member
and every object file, each traced to the Debian package it came from (dpkg -S) and that
package's source package. A library built from a Debian source package outside the package
system (--libs-from: the folder of GMP and MPFR for Windows, with the sources' .dsc files
in src/) is named by that source package.

The archives are reproducible: members sorted by name, owner and group 0, every time
SOURCE_DATE_EPOCH (from the environment), modes 755 for the program and folders and 644
for the rest, gzip without a name or time.
"""

import argparse
import gzip
import io
import os
import re
import subprocess
import sys
import tarfile
import textwrap
import time
import zipfile

LICENSES = "/usr/share/common-licenses"

# What each Debian source package that the programs link from is, and its licence; texts
# are the licence files of LICENSES that the licence needs beside the program.
COMPONENTS = [
    (r"mpfr4", "GNU MPFR", "LGPL-3.0-or-later", ["LGPL-3", "GPL-3"]),
    (r"gmp", "GNU MP (GMP)",
     "LGPL-3.0-or-later or GPL-2.0-or-later; conveyed here under the LGPL 3", ["LGPL-3", "GPL-3"]),
    # Debian builds the C library for the cross toolchains from its own source package.
    (r"glibc|cross-toolchain-base", "GNU C Library",
     "LGPL-2.1-or-later, some parts under other free licences (see its notice below)", ["LGPL-2.1"]),
    (r"gcc-\d+(-cross)?|gcc-mingw-w64", "GCC's runtime libraries",
     "GPL-3.0-or-later WITH GCC-exception-3.1", ["GPL-3"]),
    (r"mingw-w64", "mingw-w64 runtime (start-up code, C runtime additions, winpthreads, "
     "import libraries)", "ZPL-2.1 and other free licences (see its notice below)", []),
]

# The libraries of --libs-from, cross-built by the build's own script: the source package of
# each, and what the script changes in it.
BUILT_LIBRARIES = {"libgmp.a": ("gmp", ", which leaves GMP's manual out of its build files"),
                   "libmpfr.a": ("mpfr4", "")}


def component_of(source):
    for pattern, name, licence, texts in COMPONENTS:
        if re.fullmatch(pattern, source):
            return name, licence, texts
    sys.exit("release.py: the program links code of the Debian source package %s, whose "
             "licence tools/release.py does not know: add it to COMPONENTS" % source)


def linked_files(map_file):
    """The absolute paths of the archives that gave members and of the object files."""
    archives, objects = set(), set()
    with open(map_file, encoding="utf-8", errors="replace") as f:
        for line in f:
            member = re.match(r"(/\S+\.a)\(", line)
            if member:
                archives.add(os.path.realpath(member.group(1)))
            loaded = re.match(r"LOAD (/\S+\.o)$", line)
            if loaded:
                objects.add(os.path.realpath(loaded.group(1)))
    return sorted(archives | objects)


def dpkg_owner(path):
    """The package that installed path, or None."""
    result = subprocess.run(["dpkg", "-S", path], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    if result.returncode != 0:
        return None
    # "libmpfr-dev:arm64: /usr/lib/aarch64-linux-gnu/libmpfr.a" (the architecture kept, as
    # the same package may be installed for two)
    return result.stdout.splitlines()[0].rsplit(": ", 1)[0].split(",")[0].strip()


def dpkg_fields(package, fields):
    out = subprocess.run(["dpkg-query", "-W", "-f", "\t".join("${%s}" % f for f in fields),
                          package], stdout=subprocess.PIPE, check=True, text=True).stdout
    return out.split("\t")


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def built_library(path, libs_from):
    """(source, version, binary line, copyright text) of a library of libs_from."""
    if os.path.basename(path) not in BUILT_LIBRARIES:
        sys.exit("release.py: %s is in %s but is not one of its libraries" % (path, libs_from))
    source, change = BUILT_LIBRARIES[os.path.basename(path)]
    src = os.path.join(libs_from, "src")
    dsc = [f for f in sorted(os.listdir(src)) if f.startswith(source + "_") and f.endswith(".dsc")]
    if not dsc:
        sys.exit("release.py: no %s_*.dsc in %s" % (source, src))
    version = re.search(r"^Version: (\S+)$", read_text(os.path.join(src, dsc[0])), re.M).group(1)
    unpacked = [d for d in sorted(os.listdir(src))
                if d.startswith(source + "-") and os.path.isdir(os.path.join(src, d))]
    notice = read_text(os.path.join(src, unpacked[0], "debian", "copyright"))
    how = "cross-built with mingw-w64 for this program by the build of zorbix's source" + change
    return source, version, how, notice


def components(map_file, libs_from):
    """{source package: (version, [how it came], copyright notice)} of what is linked."""
    found = {}
    for path in linked_files(map_file):
        if libs_from and path.startswith(os.path.realpath(libs_from) + os.sep):
            source, version, how, notice = built_library(path, libs_from)
        else:
            package = dpkg_owner(path)
            if package is None:
                sys.exit("release.py: no Debian package owns %s, which the program links" % path)
            name = package.split(":")[0]
            version, source, source_version = dpkg_fields(
                package, ["Version", "source:Package", "source:Version"])
            how = "binary package %s %s" % (name, version)
            version = source_version
            notice = read_text(os.path.join("/usr/share/doc", name, "copyright"))
        entry = found.setdefault(source, (version, [], notice))
        if how not in entry[1]:
            entry[1].append(how)
    return found


def paragraph(text, **indents):
    return textwrap.wrap(text, 88, break_on_hyphens=False, **indents)


def notices(version, platform, program, licence_file, linked):
    """The text of THIRD-PARTY-NOTICES.txt and the licence texts it refers to."""
    title = "Third-party code in zorbix %s for %s" % (version, platform)
    lines = [title, "=" * len(title), ""] + paragraph(
        "zorbix itself is under the MIT licence (%s). The program file %s also holds, linked "
        "statically, the libraries below, as Debian built them. Each names the Debian source "
        "package it was built from and its version: that is where its source comes from "
        "(`apt-get source NAME=VERSION` on a Debian system whose archive holds that version)."
        % (licence_file, program)) + [""]
    texts = set()
    blocks = []
    for source in sorted(linked):
        source_version, hows, notice = linked[source]
        name, licence, needed = component_of(source)
        texts.update(needed)
        files = ", ".join("licenses/%s.txt" % t for t in needed)
        item = "%s: Debian source package %s, version %s (%s). Licence: %s%s." % (
            name, source, source_version, "; ".join(hows), licence,
            ", in %s" % files if files else "")
        lines += paragraph(item, initial_indent="- ", subsequent_indent="  ")
        blocks.append((name, licence, source, source_version, notice))
    if any(licence.startswith("LGPL") for _, licence, _, _, _ in blocks):
        lines += [""] + paragraph(
            "The GNU Lesser General Public License lets you change the libraries under it and "
            "link the program with your version: zorbix's source is zorbix-%s.tar.gz of the "
            "same release, and `cmake -DZORBIX_STATIC=ON` builds the static program from it "
            "(`make release` makes every file of the release)." % version)
    lines += ["", "The libraries' copyright notices follow, as their Debian source packages give them",
              "(debian/copyright).", ""]
    for name, _, source, source_version, notice in blocks:
        lines += ["", "==== %s: %s %s ====" % (name, source, source_version), "", notice.rstrip("\n")]
    return "\n".join(lines) + "\n", sorted(texts)


# A Markdown link: [text](target), the target a file (relative), an anchor or an address.
LINK = re.compile(r"\]\(([^)\s]+)\)")
# The files that a Windows user opens by their suffix, in an editor that may want CRLF.
RENAMED_ON_WINDOWS = {"README.md": "README.txt", "LICENSE": "LICENSE.txt"}


def file_links(text, folder):
    """(match, file, anchor) of each link to a file in text, the file as a path of the
    source tree; folder is the text's own."""
    for match in LINK.finditer(text):
        target, _, anchor = match.group(1).partition("#")
        if target and not re.match(r"[a-z]+:", target):
            yield match, os.path.normpath(os.path.join(folder, target)), anchor


def linked_documents(source):
    """The files that README.md links to, and those that the linked Markdown files link to
    in turn, as paths of the source tree."""
    found, pending = set(), ["README.md"]
    while pending:
        name = pending.pop()
        for _, path, _ in file_links(read_text(os.path.join(source, name)), os.path.dirname(name)):
            if path.startswith("..") or not os.path.isfile(os.path.join(source, path)):
                sys.exit("release.py: %s links to %s, which the source does not hold" % (name, path))
            if path not in found:
                found.add(path)
                if path.endswith(".md"):
                    pending.append(path)
    return found


def rename_links(text, folder, renamed):
    """text with each link to a file that renamed names pointing at its new name."""
    pieces, end = [], 0
    for match, path, anchor in file_links(text, folder):
        if path in renamed:
            target = os.path.relpath(renamed[path], folder or ".") + ("#" + anchor if anchor else "")
            pieces += [text[end:match.start()], "](%s)" % target]
            end = match.end()
    return "".join(pieces) + text[end:]


def as_text(data):
    """data as text, or None for a binary file (an image)."""
    try:
        return None if b"\0" in data else data.decode("utf-8")
    except UnicodeDecodeError:
        return None


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def members(args, version):
    """(name in the archive, bytes, executable) of every file, before the top folder."""
    windows = args.out.endswith(".zip")
    program = os.path.basename(args.program)
    linked = components(args.map, args.libs_from)
    notice, texts = notices(version, args.platform, program,
                            "LICENSE.txt" if windows else "LICENSE", linked)
    files = [(program, read_bytes(args.program), True)]
    contents = {name: read_bytes(os.path.join(args.source, name))
                for name in {"README.md", "LICENSE"} | linked_documents(args.source)}
    if args.manual:
        contents["zorbix.1"] = read_bytes(os.path.join(args.source, "man", "zorbix.1"))
    contents["THIRD-PARTY-NOTICES.txt"] = notice.encode("utf-8")
    for t in texts:
        contents["licenses/%s.txt" % t] = read_bytes(os.path.join(LICENSES, t))
    renamed = RENAMED_ON_WINDOWS if windows else {}
    for name, data in sorted(contents.items()):
        text = as_text(data) if windows else None
        if text is not None:
            text = rename_links(text, os.path.dirname(name), renamed)
            data = text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")
        files.append((renamed.get(name, name), data, False))
    return files


def folders(names):
    found = set()
    for name in names:
        parts = name.split("/")[:-1]
        for i in range(1, len(parts) + 1):
            found.add("/".join(parts[:i]))
    return sorted(found)


def write_tar_gz(out, top, files, epoch):
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        entries = [(d, None, True) for d in folders(top + "/" + n for n, _, _ in files)]
        entries += [(top + "/" + n, data, x) for n, data, x in files]
        for name, data, executable in sorted(entries, key=lambda e: e[0]):
            info = tarfile.TarInfo(name)
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            info.mtime = epoch
            if data is None:
                info.type, info.mode = tarfile.DIRTYPE, 0o755
                tar.addfile(info)
            else:
                info.size, info.mode = len(data), 0o755 if executable else 0o644
                tar.addfile(info, io.BytesIO(data))
    with open(out, "wb") as f:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=f, mtime=0) as z:
            z.write(raw.getvalue())


def write_zip(out, top, files, epoch):
    stamp = time.gmtime(epoch)[:6]
    entries = [(d + "/", None, True) for d in folders(top + "/" + n for n, _, _ in files)]
    entries += [(top + "/" + n, data, x) for n, data, x in files]
    with zipfile.ZipFile(out, "w") as archive:
        for name, data, executable in sorted(entries, key=lambda e: e[0]):
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 3  # Unix, so that the modes below count
            if data is None:
                info.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                info.external_attr = (0o100755 if executable else 0o100644) << 16
                archive.writestr(info, data, compresslevel=9)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("out")
    ap.add_argument("--program", required=True)
    ap.add_argument("--source", required=True, help="the source tree the program was built from")
    ap.add_argument("--map", required=True, help="the linker's map of the program")
    ap.add_argument("--platform", required=True, help='what it runs on, as "x86-64 Linux"')
    ap.add_argument("--manual", action="store_true", help="add the manual page")
    ap.add_argument("--libs-from", help="the folder of libraries built from Debian's sources")
    args = ap.parse_args()
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch or not epoch.isdigit():
        sys.exit("release.py: SOURCE_DATE_EPOCH (the commit's time) is not set")
    version = re.search(r"project\(zorbix VERSION ([^ )]+)",
                        read_text(os.path.join(args.source, "CMakeLists.txt"))).group(1)
    top = os.path.basename(args.out)
    for suffix in (".tar.gz", ".zip"):
        if top.endswith(suffix):
            top = top[:-len(suffix)]
            break
    else:
        sys.exit("release.py: %s: the archive is a .tar.gz or a .zip" % args.out)
    files = members(args, version)
    (write_zip if args.out.endswith(".zip") else write_tar_gz)(args.out + ".tmp", top, files, int(epoch))
    os.replace(args.out + ".tmp", args.out)


if __name__ == "__main__":
    main()
