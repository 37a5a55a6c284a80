#!/usr/bin/env bash
# Installs what is missing from Debian's archive, builds in Release and then
# starts the calculator (`run`), runs the whole test suite (`test`) or makes
# the Debian package in the build folder (`package`).
set -euo pipefail

mode=${1:-}
case "$mode" in
  run|test|package) ;;
  *) echo "usage: $0 run|test|package" >&2; exit 2 ;;
esac

top=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$top/build}

# shellcheck source=tools/packages.sh
. "$top/tools/packages.sh"

packages=("${velmora_packages[@]}")
if [ "$mode" = package ]; then
  packages+=("${velmora_packaging_packages[@]}")
fi
install_missing_packages "${packages[@]}"

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)"

if [ "$mode" = run ]; then
  exec "$build/app/velmora"
fi
if [ "$mode" = package ]; then
  exec cpack --config "$build/CPackConfig.cmake" -B "$build"
fi
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
