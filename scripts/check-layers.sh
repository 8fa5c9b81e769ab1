#!/usr/bin/env bash
# Fails on a link or an include that runs up the layer order the build
# declares (bocce_layers and each bocce_library's LAYER), on a cycle among
# the libraries and on a file under engine/, src/ or servers/ that belongs
# to no library. The build's own facts come from the manifest a configure
# writes: given one (--manifest FILE), it is read; else the tree is
# configured into a scratch folder first.
#   scripts/check-layers.sh [--manifest build/dev/bocce-layers.txt] [TREE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
manifest=
if [ "${1:-}" = "--manifest" ]; then
  manifest=$2
  shift 2
fi
tree=$(cd "${1:-$here/..}" && pwd)

if [ -z "$manifest" ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  if ! cmake -S "$tree" -B "$scratch" -G Ninja >"$scratch/configure.log" 2>&1; then
    echo "layers: the configure of $tree failed:" >&2
    grep -A4 "CMake Error" "$scratch/configure.log" >&2 || tail -20 "$scratch/configure.log" >&2
    exit 1
  fi
  manifest=$scratch/bocce-layers.txt
fi
[ -f "$manifest" ] || { echo "layers: no manifest $manifest (the tree declares no bocce_layers)" >&2; exit 1; }
python3 "$here/check_layers.py" "$manifest" "$tree"
