#!/usr/bin/env bash
# Runs every fuzz target in a build folder, splitting the time budget
# between them. Exits non-zero when a target finds a crash.
set -euo pipefail
dir=$1; total=${2:-60}
mapfile -t targets < <(find "$dir/fuzz" -maxdepth 3 -type f -executable -name 'fuzz_*' | sort)
[ ${#targets[@]} -eq 0 ] && { echo "no fuzz targets"; exit 0; }
per=$(( total / ${#targets[@]} )); [ "$per" -lt 5 ] && per=5
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus="$dir/corpus/$name"; mkdir -p "$corpus"
  seeds="fuzz/corpus/$name"
  echo "== fuzz $name for ${per}s"
  args=("$corpus"); [ -d "$seeds" ] && args+=("$seeds")
  "$t" -max_total_time="$per" -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="$dir/" "${args[@]}" 2>&1 | tail -n 3
done
