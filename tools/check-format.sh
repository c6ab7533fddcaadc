#!/usr/bin/env bash
# Lists the C and C++ sources that clang-format (with the tree's .clang-format)
# would change, and fails if there is one.
#   tools/check-format.sh          every tracked source (every source under the
#                                  tree's folders when this is not a git checkout)
#   tools/check-format.sh FILE...  those files
# Mend what it lists with `clang-format -i FILE...`.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (Debian package clang-format)" >&2
  exit 2
fi

list=$(mktemp)
trap 'rm -f "$list"' EXIT
patterns=('*.h' '*.hpp' '*.c' '*.cc' '*.cpp' '*.inl' '*.mm')
if [ $# -gt 0 ]; then
  printf '%s\0' "$@" >"$list"
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z -- "${patterns[@]}" >"$list"
else
  names=()
  for p in "${patterns[@]}"; do names+=(-o -name "$p"); done
  find App Controllers Core Libs bench cmake tests tools -type f \( "${names[@]:1}" \) -print0 >"$list"
fi

# clang-format over fifty files at a time, a few at once: each place it would
# change is reported as FILE:LINE:COL: error: code should be clang-formatted.
status=0
report=$(xargs -0 -P "$(nproc)" -n 50 clang-format --dry-run --Werror <"$list" 2>&1 >/dev/null) || status=$?
unformatted=$(printf '%s\n' "$report" | sed -nE 's/^(.+):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' | sort -u)
# A failure that names no place: a file clang-format could not read.
if [ "$status" -ne 0 ] && [ -z "$unformatted" ]; then
  printf '%s\n' "$report" >&2
  echo "clang-format failed (status $status)" >&2
  exit 2
fi
checked=$(tr -cd '\0' <"$list" | wc -c)
if [ -n "$unformatted" ]; then
  count=$(printf '%s\n' "$unformatted" | wc -l)
  printf '%s\n' "$unformatted"
  echo "$count of $checked files are not formatted: clang-format -i FILE... formats them" >&2
  exit 1
fi
echo "$checked files checked: all formatted"
