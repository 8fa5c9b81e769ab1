#!/usr/bin/env bash
# The layer check against small planted trees: a sound tree passes, and each
# kind of violation fails it with its own message. Every tree is two layers
# (low below high) built with the project's own cmake/BocceTargets.cmake.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
check=$repo/scripts/check-layers.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The compiler launcher's machine-wide slots are for real builds.
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER

plant() {  # plant <dir>: the sound tree
  local t=$1
  mkdir -p "$t/engine/low" "$t/src/high" "$t/tests"
  cat >"$t/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(planted CXX)
list(APPEND CMAKE_MODULE_PATH $repo/cmake)
set(BOCCE_USE_LLD OFF)
include(BocceTargets)
bocce_layers(low high)
add_subdirectory(engine/low)
add_subdirectory(src/high)
add_subdirectory(tests)
EOF
  echo 'bocce_library(planted_low LAYER low SOURCES Low.cpp)' >"$t/engine/low/CMakeLists.txt"
  echo 'bocce_library(planted_high LAYER high SOURCES High.cpp PUBLIC_DEPS planted_low)' >"$t/src/high/CMakeLists.txt"
  echo 'add_executable(planted_test Test.cpp)
target_link_libraries(planted_test PRIVATE planted_high)' >"$t/tests/CMakeLists.txt"
  printf '#pragma once\nint Low();\n' >"$t/engine/low/Low.h"
  printf '#include "engine/low/Low.h"\n#include <vector>\nint Low() { return 1; }\n' >"$t/engine/low/Low.cpp"
  printf '#pragma once\n#include "engine/low/Low.h"\nint High();\n' >"$t/src/high/High.h"
  printf '#include "src/high/High.h"\n#include "../../engine/low/Low.h"\n#include <engine/low/Low.h>\nint High() { return Low(); }\n' \
    >"$t/src/high/High.cpp"
  printf '#include "src/high/High.h"\nint main() { return High() - 1; }\n' >"$t/tests/Test.cpp"
}

failures=0
# expect <name> <pass|message fragment> <shell lines that change the tree>
expect() {
  local name=$1 want=$2 change=$3 t=$scratch/$1 out rc
  plant "$t"
  (cd "$t" && eval "$change")
  set +e
  out=$(bash "$check" "$t" 2>&1)
  rc=$?
  set -e
  if [ "$want" = pass ]; then
    if [ $rc -ne 0 ]; then
      echo "FAIL $name: the check refused a sound tree:"; echo "$out"; failures=$((failures + 1))
    else
      echo "ok   $name"
    fi
  elif [ $rc -eq 0 ]; then
    echo "FAIL $name: the check passed"; failures=$((failures + 1))
  elif ! grep -qF -- "$want" <<<"$out"; then
    echo "FAIL $name: the check failed without \"$want\":"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

expect sound pass ':'
# A header-only header in a folder of two libraries belongs to the higher
# one unless the lower names it; named, the lower may include it.
expect claimed-header pass '
  printf "#pragma once\n" >engine/low/Shared.h
  echo "bocce_library(planted_low2 LAYER high SOURCES Low2.cpp PUBLIC_DEPS planted_low)" >>engine/low/CMakeLists.txt
  sed -i "s/SOURCES Low.cpp/SOURCES Low.cpp HEADERS Shared.h/" engine/low/CMakeLists.txt
  printf "#include \"engine/low/Shared.h\"\n" >engine/low/Low2.cpp
  printf "#include \"engine/low/Shared.h\"\n" >>engine/low/Low.cpp'

expect link-up 'library planted_low (low) links planted_high, which sits later in the layer order (high)' '
  echo "target_link_libraries(planted_low PUBLIC planted_high)" >>src/high/CMakeLists.txt'
expect include-up 'engine/low/Low.cpp:4 includes "src/high/High.h" (src/high/High.h), which sits later in the layer order: high (planted_high) above low (planted_low)' '
  printf "#include \"src/high/High.h\"\n" >>engine/low/Low.cpp'
expect relative-include-up 'engine/low/Low.h:3 includes "../../src/high/High.h" (src/high/High.h), which sits later' '
  printf "#include \"../../src/high/High.h\"\n" >>engine/low/Low.h'
expect angle-include-up 'engine/low/Low.cpp:4 includes <src/high/High.h> (src/high/High.h), which sits later' '
  printf "#include <src/high/High.h>\n" >>engine/low/Low.cpp'
expect unclaimed-header-only 'engine/low/Low.cpp:4 includes "engine/low/Shared.h" (engine/low/Shared.h), which sits later in the layer order: high (planted_low2)' '
  printf "#pragma once\n" >engine/low/Shared.h
  echo "bocce_library(planted_low2 LAYER high SOURCES Low2.cpp PUBLIC_DEPS planted_low)" >>engine/low/CMakeLists.txt
  printf "#include \"engine/low/Shared.h\"\n" >engine/low/Low2.cpp
  printf "#include \"engine/low/Shared.h\"\n" >>engine/low/Low.cpp'
expect link-cycle 'a cycle among the libraries planted_high, planted_side: planted_high -> planted_side (links planted_side); planted_side -> planted_high (links planted_high)' '
  mkdir -p src/side
  printf "int Side() { return 2; }\n" >src/side/Side.cpp
  echo "bocce_library(planted_side LAYER high SOURCES Side.cpp PUBLIC_DEPS planted_high)" >src/side/CMakeLists.txt
  echo "add_subdirectory(src/side)" >>CMakeLists.txt
  echo "target_link_libraries(planted_high PUBLIC planted_side)" >>src/side/CMakeLists.txt'
expect include-cycle 'planted_high -> planted_side (src/high/High.cpp:5 includes src/side/Side.h)' '
  mkdir -p src/side
  printf "#pragma once\nint Side();\n" >src/side/Side.h
  printf "#include \"src/side/Side.h\"\nint Side() { return 2; }\n" >src/side/Side.cpp
  echo "bocce_library(planted_side LAYER high SOURCES Side.cpp PUBLIC_DEPS planted_high)" >src/side/CMakeLists.txt
  echo "add_subdirectory(src/side)" >>CMakeLists.txt
  printf "#include \"src/side/Side.h\"\n" >>src/high/High.cpp'
expect no-layer 'bocce_library(planted_low): no LAYER (one of: low;high)' '
  sed -i "s/ LAYER low//" engine/low/CMakeLists.txt'
expect unknown-layer 'bocce_library(planted_low): LAYER middle is not in bocce_layers (low;high)' '
  sed -i "s/LAYER low/LAYER middle/" engine/low/CMakeLists.txt'
expect library-outside-order 'library planted_plain is outside the layer order' '
  printf "int Plain() { return 3; }\n" >src/high/Plain.cpp
  echo "add_library(planted_plain STATIC Plain.cpp)" >>src/high/CMakeLists.txt'
expect file-in-no-library 'src/orphan/Orphan.h belongs to no library' '
  mkdir -p src/orphan
  printf "#pragma once\n" >src/orphan/Orphan.h'

if [ $failures -ne 0 ]; then
  echo "$failures case(s) of the layer check failed"
  exit 1
fi
echo "the layer check refused every planted violation"
