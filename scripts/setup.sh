#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, if it is missing.
#   setup.sh test      toolchain, Wine, GoogleTest sources, what packing and
#                      signing the MSIX package needs (its tests make one),
#                      mmdebstrap for the root of the second Wine, clang,
#                      the second compiler, and clang-format, which the
#                      layout tests hold the product's sources to
#   setup.sh package   the same as test
#   setup.sh run       the same, plus an X server, a window manager and the tools
#                      for a headless screenshot
set -euo pipefail
purpose=${1:-test}

packages=(cmake ninja-build g++ python3 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          wine64 googletest openssl
          rapidjson-dev  # headers only: the payload benchmark's comparison
          mmdebstrap  # the second Wine's root (tests/harness/second-wine)
          clang       # the second compiler (scripts/compile-with-clang.sh)
          clang-format)  # the product's formatting (tests/layout/check_format.py)
if [ "$purpose" = run ]; then
  packages+=(xvfb openbox xdotool imagemagick)
fi

sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive

# osslsigncode signs MSIX packages from 2.7 on; bookworm has 2.5, its
# backports have a newer one. The backports come from the mirror that serves
# bookworm here.
signer_minimum=2.7
signer_version=$(dpkg-query -W -f='${Status} ${Version}' osslsigncode 2>/dev/null |
                 awk '$3 == "installed" { print $4 }' || true)
if [ -z "$signer_version" ] || dpkg --compare-versions "$signer_version" lt "$signer_minimum"; then
  # The mirror of an apt release, as configured (nothing downloaded yet).
  release() {
    apt-get indextargets --no-release-info --format '$(RELEASE) $(REPO_URI)' |
      awk -v r="$1" '$1 == r { print $2; exit }'
  }
  if [ -z "$(release bookworm-backports)" ]; then
    mirror=$(release bookworm)
    if [ -z "$mirror" ]; then
      echo "No apt source for bookworm to take the backports from; add bookworm-backports" >&2
      exit 1
    fi
    echo "Adding the apt source bookworm-backports ($mirror)" >&2
    printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: %s\n' \
      "$mirror" /usr/share/keyrings/debian-archive-keyring.gpg |
      $sudo tee /etc/apt/sources.list.d/bookworm-backports.sources >/dev/null
  fi
  echo "Installing: osslsigncode (bookworm-backports)" >&2
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends -t bookworm-backports osslsigncode >/dev/null
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
