#!/usr/bin/env bash
# A long convergence run: a release build of the convergence test, run on many seeds.
#   scripts/run-convergence.sh [SEEDS] [SECONDS]
# JOBS (default: every processor) bounds the build's parallel jobs.
# SEEDS (default 10000) seeds for each direction; SECONDS (default 3600) bounds each direction's
# run. A failing seed prints the shortest action list that still fails, ready to paste.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

seeds=${1:-10000}
seconds=${2:-3600}
build=build-convergence

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPHY_BUILD_EXAMPLES=OFF
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target test_convergence
start=$(date +%s)
PHY_CONVERGENCE_SEEDS=$seeds PHY_CONVERGENCE_SECONDS=$seconds \
  "$build/tests/test_convergence" --gtest_filter='ConvergenceTest.*'
echo "== $seeds seeds each way in $(($(date +%s) - start)) s"
