#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, if it is missing.
#   setup.sh test   toolchain, Wine, GoogleTest sources
#   setup.sh run    the same, plus an X server, a window manager and the tools
#                   for a headless screenshot
set -euo pipefail
purpose=${1:-test}

packages=(cmake ninja-build g++ python3 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          wine64 googletest
          rapidjson-dev)  # headers only: the payload benchmark's comparison
if [ "$purpose" = run ]; then
  packages+=(xvfb openbox xdotool imagemagick)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
