#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what the repository's .clang-format makes of it, and
# names the files, so that the one house style holds without anyone reformatting by hand.
set -u
root=${1:?usage: format.sh SOURCE_DIR}
cd "$root" || exit 1
command -v clang-format >/dev/null || { echo "clang-format is missing (apt-get install clang-format)"; exit 1; }
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null) || files=$(find . -name '*.cpp' -o -name '*.h')
# One run over every file; its warnings begin with the file's name.
bad=$(clang-format --dry-run --Werror $files 2>&1 | grep -o '^[^:]*\.\(cpp\|h\):' | sort -u | tr -d :)
[ -z "$bad" ] && exit 0
for f in $bad; do echo "not formatted: $f (clang-format -i $f)"; done
exit 1
