#!/usr/bin/env bash
# Configures and builds the library with its example, then runs the road of one change.
# JOBS (default: every processor) bounds the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "${JOBS:-$(nproc)}" --target main_road
./build/examples/main_road
