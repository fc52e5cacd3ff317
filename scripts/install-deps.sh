#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing: with everything
# present it returns at once without touching the package lists.
set -euo pipefail

packages=(
  g++ cmake ninja-build binutils
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev # clang with libFuzzer, for the fuzz targets
  llvm-14 # llvm-profdata and llvm-cov, for the fuzz target's coverage
  valgrind # memcheck over the tests and the example
)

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
