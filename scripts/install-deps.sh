#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing: with everything
# present it returns at once without touching the package lists.
#   scripts/install-deps.sh [--bench]
# --bench (or PHY_BENCH_DEPS=1) adds what the side-by-side benchmarks compare against; the test
# and CI paths leave it out so that they install nothing they do not build.
set -euo pipefail

bench=${PHY_BENCH_DEPS:-0}
for arg in "$@"; do
  case $arg in
  --bench) bench=1 ;;
  *)
    echo "install-deps: unknown argument $arg" >&2
    exit 2
    ;;
  esac
done

packages=(
  g++ cmake ninja-build binutils
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev # clang with libFuzzer, for the fuzz targets
)
if [[ $bench == 1 ]]; then
  packages+=(libboost-dev libprotobuf-dev protobuf-compiler python3)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}" >&2
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
