#!/usr/bin/env bash
# Runs every fuzz target in a build folder, splitting the time budget
# between them. Exits non-zero when a target finds a crash.
#
# Each target runs on one core, so the targets run side by side (as many
# at once as there are cores, BOCCE_FUZZ_JOBS to choose): every target
# still fuzzes for its share of the budget, and the run takes that share
# once per round of targets instead of once per target. Each target's
# output goes to <dir>/fuzz-logs/<target>.log; its last lines are printed
# in target order when all have ended.
set -euo pipefail
dir=$1; total=${2:-60}
mapfile -t targets < <(find "$dir/fuzz" -maxdepth 3 -type f -executable -name 'fuzz_*' | sort)
[ ${#targets[@]} -eq 0 ] && { echo "no fuzz targets"; exit 0; }
per=$(( total / ${#targets[@]} )); [ "$per" -lt 5 ] && per=5
slots=${BOCCE_FUZZ_JOBS:-$(nproc)}
logs="$dir/fuzz-logs"; mkdir -p "$logs"

run_one() {
  local t=$1 name corpus seeds args rc=0
  name=$(basename "$t")
  corpus="$dir/corpus/$name"; mkdir -p "$corpus"
  seeds="fuzz/corpus/$name"
  args=("$corpus"); [ -d "$seeds" ] && args+=("$seeds")
  "$t" -max_total_time="$per" -rss_limit_mb=2048 -print_final_stats=0 \
       -artifact_prefix="$dir/" "${args[@]}" > "$logs/$name.log" 2>&1 || rc=$?
  echo "$rc" > "$logs/$name.rc"
}

echo "== fuzz ${#targets[@]} targets for ${per}s each, $slots at a time"
for t in "${targets[@]}"; do
  rm -f "$logs/$(basename "$t").rc"
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  run_one "$t" &
done
wait

failed=0
for t in "${targets[@]}"; do
  name=$(basename "$t")
  rc=$(cat "$logs/$name.rc" 2>/dev/null || echo "no exit status")
  if [ "$rc" = "0" ]; then
    echo "== fuzz $name for ${per}s"
    tail -n 3 "$logs/$name.log"
  else
    echo "== fuzz $name for ${per}s: FAILED ($rc), see $logs/$name.log"
    tail -n 40 "$logs/$name.log"
    failed=1
  fi
done
exit "$failed"
