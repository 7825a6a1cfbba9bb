#!/usr/bin/env bash
# Builds dist/ (as the run command does) and makes the signed MSIX package of
# it, with the share target declared; verifies the signature and prints the
# package's path.
#   bash scripts/package.sh
# Signing with your certificate: ORVAT_SIGN_PFX=<file.pfx> and its password in
# ORVAT_SIGN_PASSWORD (ORVAT_SIGN_CA_FILE: the authorities to verify against,
# if the system does not know them). Without ORVAT_SIGN_PFX a self-signed test
# certificate is made once in the build tree, and its public part is written
# beside the package as Orvat-test.cer, with the steps to trust it.
# ORVAT_BUILD_DIR picks another build tree than the mingw preset's; dist/ is
# then inside it.
set -euo pipefail
# The build runs the packer elsewhere: files named relative to here stay found.
for name in ORVAT_SIGN_PFX ORVAT_SIGN_CA_FILE; do
  if [ -n "${!name:-}" ]; then export "$name=$(realpath "${!name}")"; fi
done
cd "$(dirname "$0")/.."
bash scripts/setup.sh package

source scripts/configure.sh
# dist/ and what it holds are built first; the packer prints what it wrote.
cmake --build "$build" --target msix
