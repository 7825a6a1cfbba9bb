#!/usr/bin/env bash
# Compiles every source file of the product (the folders that
# cmake/product_folders.txt lists) with Debian's clang for the same target and
# language level as the mingw-w64 build, warnings on and treated as errors:
# code that only GCC accepts fails here, and the build by another Windows
# toolchain stays possible. Compiles only: clang's objects linked against
# GCC's C++ library would show nothing about the product.
#   bash scripts/compile-with-clang.sh
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || {
  echo "compile-with-clang: clang++ is missing (bash scripts/setup.sh test installs it)" >&2
  exit 1
}
cmake --preset clang >/dev/null
build=build/clang
folders=$(sed -n 's/^\([a-z_]*\) [0-9]*$/\1/p' cmake/product_folders.txt | paste -sd '|')
mapfile -t objects < <(ninja -C "$build" -t targets all |
  sed -En "s#^(($folders)/[^:]*\.obj): .*#\1#p")
if [ ${#objects[@]} -eq 0 ]; then
  echo "compile-with-clang: no source of the product found to compile" >&2
  exit 1
fi
ninja -C "$build" "${objects[@]}"
echo "clang compiled ${#objects[@]} sources of the product with no diagnostic"
