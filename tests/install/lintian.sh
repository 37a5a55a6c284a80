#!/bin/sh
# Makes the Debian package of the build tree BUILD_DIR into a scratch folder
# and runs lintian on it: `lintian.sh BUILD_DIR SCRATCH`. Any error lintian
# reports fails the test. Exits 77, which ctest counts as skipped, where
# lintian or the tools the package is made with are not installed.
build=$1
scratch=$2
for tool in lintian cpack dpkg-shlibdeps file; do
  if ! command -v "$tool" > /dev/null 2>&1; then
    echo "$tool is not installed; the package is not checked"
    exit 77
  fi
done
rm -rf "$scratch"
if ! output=$(cpack --config "$build/CPackConfig.cmake" -B "$scratch" 2>&1); then
  printf '%s\n' "$output"
  echo "cpack could not make the package" >&2
  exit 1
fi
set -- "$scratch"/velmora_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "cpack did not leave one velmora_*.deb in $scratch" >&2
  exit 1
fi
# Warnings and notes are shown; errors fail.
lintian --fail-on error "$1"
