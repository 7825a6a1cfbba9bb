#!/usr/bin/env bash
# The product configures without reading standin/ when the real engine,
# plugin libraries and app are named, and refuses loudly when one is missing.
#   configure_without_standins.sh <source root> <scratch folder>
set -euo pipefail
source_root=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"

common=(-S "$source_root" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$source_root/cmake/mingw-w64-x86_64.cmake"
        -DORVAT_STANDINS=OFF -DORVAT_BUILD_TESTS=OFF)
named=(-DORVAT_FLUTTER_WINDOWS_LIBRARY=C:/real/flutter_windows.dll.lib
       -DORVAT_PLUGIN_IMPORTS=C:/real/plugins.lib -DORVAT_DIST_ENGINE=C:/real/flutter_windows.dll
       -DORVAT_DIST_PLUGINS=C:/real/plugin.dll -DORVAT_DIST_APP=C:/real/app.so)

cmake "${common[@]}" -B "$scratch/named" "${named[@]}" > "$scratch/named.log" 2>&1 ||
  { cat "$scratch/named.log"; echo "FAIL: the product did not configure with the real pieces named"; exit 1; }
if grep -q '/standin/' "$scratch/named/CMakeCache.txt" "$scratch/named/build.ninja"; then
  echo "FAIL: standin/ was read"; exit 1
fi

if cmake "${common[@]}" -B "$scratch/unnamed" > "$scratch/unnamed.log" 2>&1; then
  echo "FAIL: configured without the real engine named"; exit 1
fi
grep -q 'set ORVAT_FLUTTER_WINDOWS_LIBRARY' "$scratch/unnamed.log" ||
  { cat "$scratch/unnamed.log"; echo "FAIL: the refusal does not say what is missing"; exit 1; }
echo "configured without stand-ins; refused without the engine named"
