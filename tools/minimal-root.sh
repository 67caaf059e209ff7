#!/usr/bin/env bash
# A minimal Debian system (debootstrap --variant=minbase: the essential and required
# packages, apt, no MPFR, no compiler) for trying a program where nothing else is installed:
# in DIR/root, with debootstrap's output in DIR/debootstrap.log. Its archive and suite are
# those the machine's apt uses (tools/debian-archive.sh). A root that a run finished before
# is kept and reused. Needs root (debootstrap, chroot).
#
# Usage: tools/minimal-root.sh DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
dir=$(realpath -m "$1")
root=$dir/root
log=$dir/debootstrap.log

if [ -f "$root/.minimal-root-done" ]; then
  echo "minimal-root: kept in $root"
  exit 0
fi
command -v debootstrap >/dev/null || {
  echo "minimal-root: debootstrap is missing: install the Debian package debootstrap" >&2; exit 1; }
[ "$(id -u)" = 0 ] || { echo "minimal-root: debootstrap needs root" >&2; exit 1; }

read -r archive suite keyring < <("$(dirname "$0")/debian-archive.sh") || exit 1
rm -rf "$root"
mkdir -p "$dir"
debootstrap --variant=minbase ${keyring:+--keyring="$keyring"} "$suite" "$root" "$archive" \
  >"$log" 2>&1 || { tail -n 20 "$log" >&2; echo "minimal-root: debootstrap failed, see $log" >&2; exit 1; }
touch "$root/.minimal-root-done"
echo "minimal-root: $suite in $root"
