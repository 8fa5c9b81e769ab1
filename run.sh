#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game's main job headless on
# the embedded default content. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
bocce_install_deps
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target bocce
exec build/release/app/bocce "$@"
