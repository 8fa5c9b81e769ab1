#!/usr/bin/env bash
# Counts the flushes to disk (fsync, fdatasync) a fresh start of the game
# makes before its first throw, split into the game's own and the local
# backend's database (its files live under "local-backend" in the data
# folder), and lists each with the file it flushed.
#
#   bench/startup/count-flushes.sh [build/release/app/bocce] [game arguments...]
#
# The whole run is traced; a flush counts when it comes before the first
# throw line the game prints (the tutorial's or the match's).
set -euo pipefail
cd "$(dirname "$0")/../.."
bocce=${1:-build/release/app/bocce}
shift || true
command -v strace >/dev/null || { echo "count-flushes: strace is not installed" >&2; exit 2; }
[ -x "$bocce" ] || { echo "count-flushes: no game at $bocce (build the bocce target)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
strace -f -qq -y -s 64 -e trace=fsync,fdatasync,write -e signal=none -o "$work/trace" \
  stdbuf -oL "$bocce" --data "$work/data" "$@" >"$work/out" 2>&1 || { echo "count-flushes: the game failed:" >&2; tail -5 "$work/out" >&2; exit 1; }
grep -q "throw 1:" "$work/out" || { echo "count-flushes: the run made no throw" >&2; exit 1; }

awk -v data="$work/data/" '
  /write\(1</ && /throw 1:/ { exit }
  /(fsync|fdatasync)\(/ {
    match($0, /<[^>]*>/)
    path = substr($0, RSTART + 1, RLENGTH - 2)
    sub(data, "", path)
    who = (path ~ /^local-backend/) ? "backend" : "game"
    n[who]++
    print "  " who ": " ($0 ~ /fdatasync/ ? "fdatasync " : "fsync ") path
  }
  END { printf "flushes before the first throw: game %d, local backend %d\n", n["game"], n["backend"] }
' "$work/trace"
