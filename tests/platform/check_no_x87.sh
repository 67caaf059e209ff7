#!/usr/bin/env bash
# Fails when an object file or archive holds an x87 instruction: run on the engine of the
# build with the software extended real, so that the option cannot quietly stay long double.
# Usage: check_no_x87.sh FILE...   Prints the first offending lines.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 FILE..." >&2; exit 2; }
status=0
for file in "$@"; do
  # Every x86 mnemonic that begins with "f" belongs to the x87, save fxsave and fxrstor.
  found=$(objdump -d --no-show-raw-insn "$file" |
    grep -E '^\s+[0-9a-f]+:\s+f[a-z0-9]*(\s|$)' | grep -vE '\sfxsave|\sfxrstor' || true)
  if [ -n "$found" ]; then
    echo "$file: x87 instructions:" >&2
    echo "$found" | head -20 >&2
    status=1
  else
    echo "$file: no x87 instruction"
  fi
done
exit $status
