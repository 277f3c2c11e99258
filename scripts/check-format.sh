#!/usr/bin/env bash
# Fails when a tracked C++ source differs from the repository's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/velmora-format.log; then
  grep -E "^[^ ].*: (error|warning):" /tmp/velmora-format.log | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  echo "Run: git ls-files '*.cpp' '*.h' | xargs clang-format -i"
  exit 1
fi
echo "format: ${#files[@]} files clean"
