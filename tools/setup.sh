#!/usr/bin/env bash
# Installs what is missing from Debian's archive, builds in Release and then
# either starts the calculator (`run`) or runs the whole test suite (`test`).
set -euo pipefail

mode=${1:-}
case "$mode" in
  run|test) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

top=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$top/build}

# shellcheck source=tools/packages.sh
. "$top/tools/packages.sh"

packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev libqwt-qt5-dev libqt5svg5-dev libqt5opengl5-dev qt5-style-plugins
  libhwy-dev
  libgtest-dev libbenchmark-dev libquantlib0-dev
)

install_missing_packages "${packages[@]}"

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)"

if [ "$mode" = run ]; then
  exec "$build/app/velmora"
fi
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
