# shellcheck shell=bash
# Sourced by tools/setup.sh and .ci/run: the Debian packages that building,
# testing and running the calculator need, and a function that installs,
# from Debian's archive, only the packages of a list that are not installed
# yet, so a machine that already has everything needs no network and no root.

# Compilers and build tools; Qt's widgets, Qwt and the two Qt modules its
# pkg-config file requires (SVG and OpenGL); the Plastique style the window
# asks for by name, a plugin that Qt loads at run time; Google Highway for
# the engine's vector code; the test, benchmark and reference libraries.
# shellcheck disable=SC2034 # used by the scripts that source this file
velmora_packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev libqwt-qt5-dev libqt5svg5-dev libqt5opengl5-dev qt5-style-plugin-plastique
  libhwy-dev
  libgtest-dev libbenchmark-dev libquantlib0-dev
)

# Making the Debian package (`setup.sh package`): CPack's list of the
# libraries the program links comes from dpkg-shlibdeps, which looks only at
# the files that `file` calls ELF binaries.
# shellcheck disable=SC2034
velmora_packaging_packages=(file dpkg-dev)

# The validators of the installed menu entry and AppStream file; the tests
# run them where they are installed.
# shellcheck disable=SC2034
velmora_desktop_checks=(desktop-file-utils appstream)

# The Debian package's own checker; the tests run it on the package where it
# is installed, and CI's fresh-machine stage on the package made there.
# shellcheck disable=SC2034
velmora_package_checks=(lintian)

install_missing_packages() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}
