#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then the tests again
# under address and undefined-behaviour sanitizers, then a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
bocce_install_deps
jobs=$(nproc)

run_preset() {
  local preset=$1
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
}

echo "== source lists and layers"
scripts/check-sources.sh
scripts/check-layers.sh

run_preset dev
run_preset asan

if [ -f fuzz/CMakeLists.txt ] && [ "${BOCCE_FUZZ_SECONDS:-120}" != "0" ]; then
  echo "== fuzz: configure and build (clang, libFuzzer)"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  scripts/run-fuzz.sh build/fuzz "${BOCCE_FUZZ_SECONDS:-120}"
fi
echo "== all tests passed"
