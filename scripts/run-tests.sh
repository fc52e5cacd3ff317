#!/usr/bin/env bash
# Configures, builds and runs every test.
#   scripts/run-tests.sh [BUILD_DIR] [CMAKE_ARGS...]
# BUILD_DIR (default: build) is taken relative to the repository root; CMAKE_ARGS go to the
# configure step, e.g. -DPHY_SANITIZE=ON. JOBS (default: every processor) bounds the build's and
# the tests' parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build=build
if [[ $# -gt 0 && $1 != -* ]]; then
  build=$1
  shift
fi

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja "$@"
jobs=${JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
