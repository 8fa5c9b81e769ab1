#!/usr/bin/env bash
# Fails when a .cpp file under the source folders is named in no
# CMakeLists.txt: the build lists its sources by hand, so a file that was
# added and forgotten would otherwise be left out of the build in silence.
# A file counts as listed when the CMakeLists.txt of its own folder, or of a
# folder above it, names it by its path relative to that folder.
set -euo pipefail
cd "$(dirname "$0")/.."

folders=(engine src app servers tests bench fuzz tools)
missing=0
while IFS= read -r file; do
  dir=$(dirname "$file")
  rel=$(basename "$file")
  listed=0
  while :; do
    if [ -f "$dir/CMakeLists.txt" ] && grep -qwF -- "$rel" "$dir/CMakeLists.txt"; then
      listed=1
      break
    fi
    [ "$dir" = "." ] && break
    rel="$(basename "$dir")/$rel"
    dir=$(dirname "$dir")
  done
  if [ "$listed" = 0 ]; then
    echo "source list: $file is in no CMakeLists.txt (add it to the SOURCES of its folder's target)" >&2
    missing=1
  fi
done < <(find "${folders[@]}" -name '*.cpp' -not -path '*/build/*' 2>/dev/null | sort)

if grep -rn --include=CMakeLists.txt --include='*.cmake' -E 'file\((GLOB|GLOB_RECURSE)[^)]*\.(cpp|h)\b' "${folders[@]}" cmake CMakeLists.txt 2>/dev/null; then
  echo "source list: the lines above gather sources by a glob; list the files by name" >&2
  missing=1
fi
exit "$missing"
