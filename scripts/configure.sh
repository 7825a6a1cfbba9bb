# Configures the build tree of the run, package and bench commands, from the
# top of the checkout; sourced, it leaves its absolute path in `build` and
# that of the shippable folder in `dist`.
# ORVAT_BUILD_DIR picks another build tree than the mingw preset's; dist/ is
# then inside it.
if [ -z "${ORVAT_BUILD_DIR:-}" ]; then
  build=$PWD/build/mingw
  dist=$PWD/dist
  cmake --preset mingw >/dev/null
else
  build=$(realpath -m "$ORVAT_BUILD_DIR")
  dist=$build/dist
  cmake --preset mingw -B "$build" -DORVAT_DIST_DIR="$dist" >/dev/null
fi
