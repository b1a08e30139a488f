#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format.
#   scripts/format.sh          rewrites every tracked .cpp/.h in place
#   scripts/format.sh --check  changes nothing; lists the files that differ
#                              and exits 1 when there is any
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
if ! command -v clang-format >/dev/null 2>&1; then
    echo "format: clang-format is not installed (scripts/setup-deps.sh installs it)" >&2
    exit 2
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    differ=()
    for f in "${files[@]}"; do
        clang-format --style=file "$f" | cmp -s - "$f" || differ+=("$f")
    done
    if ((${#differ[@]})); then
        printf 'format: %s differs from .clang-format\n' "${differ[@]}" >&2
        echo "format: ${#differ[@]} file(s) to format; run scripts/format.sh" >&2
        exit 1
    fi
    echo "format: ${#files[@]} files follow .clang-format"
else
    clang-format --style=file -i "${files[@]}"
fi
