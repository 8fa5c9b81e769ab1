#!/usr/bin/env bash
# Fails on an include that runs up the build order. The order is the table
# under "The game's subsystems" in docs/ARCHITECTURE.md: the backticked
# paths of each row's first cell, top row first. A path ending in "/" is a
# folder; one without an extension stands for a header and its source; the
# longest path that names a file gives its row. engine/ sits below every
# row and never includes the game; app/, tests/, bench/, fuzz/ and tools/
# sit above them all. A file under src/ or servers/ in no row, and a row's
# path that names nothing, fail too, so the table stays the truth.
set -euo pipefail
cd "$(dirname "$0")/.."

doc=docs/ARCHITECTURE.md
files=$(find engine src servers \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -not -path '*/build/*' | sort)
[ -n "$files" ] || { echo "layers: no sources found" >&2; exit 1; }

# shellcheck disable=SC2086
awk -v doc="$doc" -v list="$files" '
function covers(k, p) {
  if (k ~ /\/$/) return index(p, k) == 1
  if (k ~ /\.[a-z]+$/) return p == k
  return index(p, k ".") == 1 && index(substr(p, length(k) + 2), "/") == 0
}
function rowOf(p,   k, best, longest) {
  best = -1; longest = -1
  for (k in row) if (length(k) > longest && covers(k, p)) { longest = length(k); best = row[k] }
  return best
}
function fail(text) { print "layers: " text > "/dev/stderr"; failed = 1 }
FILENAME == doc {
  if ($0 ~ /^## /) inTable = ($0 == "## The game'"'"'s subsystems")
  if (!inTable || $0 !~ /^\| `/) next
  cell = $0; sub(/^\| */, "", cell); sub(/ *\|.*$/, "", cell)
  ++rows
  name[rows] = cell
  while (match(cell, /`[^`]+`/)) {
    path = substr(cell, RSTART + 1, RLENGTH - 2)
    row[path] = rows
    cell = substr(cell, RSTART + RLENGTH)
  }
  next
}
FNR == 1 {
  if (!started) {
    started = 1
    if (rows == 0) { fail("no build-order table under \"The game'"'"'s subsystems\" in " doc); exit 1 }
    row["engine/"] = 0; name[0] = "engine/"
    top = rows + 1
    split("app/ tests/ bench/ fuzz/ tools/", tops, " ")
    for (t in tops) row[tops[t]] = top
    name[top] = "app/, tests/, bench/, fuzz/, tools/"
  }
  me = rowOf(FILENAME)
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
  if (me < 0) next
  inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
  there = rowOf(inc)
  if (there > me)
    fail(FILENAME ":" FNR " includes \"" inc "\", which sits later in the build order (" name[there] " after " name[me] ", see the table in " doc ")")
}
END {
  if (rows == 0) exit 1
  n = split(list, all, "\n")
  for (i = 1; i <= n; i++) {
    seen[all[i]] = 1
    if (all[i] ~ /^(src|servers)\// && rowOf(all[i]) < 0)
      fail(all[i] " is in no row of the build-order table in " doc " (give its folder a row)")
  }
  for (k in row) {
    if (k ~ /^(engine|app|tests|bench|fuzz|tools)\/$/) continue
    found = 0
    for (f in seen) if (covers(k, f)) { found = 1; break }
    if (!found) fail("the build-order table in " doc " names `" k "`, which is no file or folder (a moved file takes its row along)")
  }
  exit failed
}' "$doc" $files
