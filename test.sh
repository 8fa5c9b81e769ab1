#!/usr/bin/env bash
# Installs what is missing, checks the source lists and the layers, builds
# and runs every test (dev), the tests again under address and
# undefined-behaviour sanitizers (asan), the tests of the code that runs
# threads (network, online, services, cloud sync) under the thread sanitizer
# (tsan: only their targets are built), then a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
bocce_install_deps
jobs=$(nproc)

run_preset() {  # run_preset <preset> [configure arguments]
  local preset=$1 start=$SECONDS built
  shift
  echo "== $preset: configure and build"
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  built=$SECONDS
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
  echo "== $preset: built in $((built - start)) s, tested in $((SECONDS - built)) s"
}

echo "== source lists and layers"
scripts/check-sources.sh
scripts/check-layers.sh

# Line tables are all a failing test's stack trace needs; full debug
# information only makes the dev build slower and larger.
run_preset dev -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
run_preset asan
run_preset tsan

if [ -f fuzz/CMakeLists.txt ] && [ "${BOCCE_FUZZ_SECONDS:-120}" != "0" ]; then
  echo "== fuzz: configure and build (clang, libFuzzer)"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  scripts/run-fuzz.sh build/fuzz "${BOCCE_FUZZ_SECONDS:-120}"
fi
echo "== all tests passed in $SECONDS s"
