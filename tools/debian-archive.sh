#!/usr/bin/env bash
# Prints the Debian archive that the machine's apt already uses, as one line:
# ARCHIVE SUITE [KEYRING] (the address, the suite, and the keyring that signs it where the
# entry names one). It is the first archive and suite of the first deb entry, from deb822
# sources or a one-line sources.list; nothing of the apt configuration is changed.
set -euo pipefail

archive= suite= keyring=
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  archive=$(awk '/^URIs:/ {print $2; exit}' "$f")
  suite=$(awk '/^Suites:/ {print $2; exit}' "$f")
  keyring=$(awk '/^Signed-By:/ {print $2; exit}' "$f")
  [ -n "$archive" ] && break
done
if [ -z "$archive" ]; then
  read -r archive suite < <(grep -hE '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
    | sed -E 's/\[[^]]*\] *//' | awk '{print $2, $3; exit}') || true
fi
[ -n "$archive" ] && [ -n "$suite" ] || {
  echo "debian-archive: no Debian archive found in the apt configuration" >&2
  exit 1
}
[ -f "$keyring" ] || keyring=
echo "$archive $suite${keyring:+ $keyring}"
