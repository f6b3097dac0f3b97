#!/usr/bin/env bash
# Checks the floors and modules of src/, installs what is missing, builds with warnings as
# errors, checks the manual pages with groff, and runs every test: first on the Release
# build (and checks its Debian package with lintian), then on a Debug build with
# AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each folder of src/ uses only those below it, and no module depends on itself (faults on
# standard error).
python3 scripts/modules.py >/dev/null
./scripts/deps.sh
./scripts/build.sh -DWERROR=ON -DBUILD_TESTS=ON

# The manual pages: groff must not warn about anything.
for page in build/man/*.1; do
  avertissements=$(groff -man -ww -z "$page" 2>&1)
  if [ -n "$avertissements" ]; then
    echo "$page:" >&2
    echo "$avertissements" >&2
    exit 1
  fi
done

ctest --test-dir build --output-on-failure -j"$(nproc)"

# The Debian package of that build, with a stand-in maintainer: lintian --pedantic must
# find no error and no warning in it.
DEBFULLNAME="Essai premiers" DEBEMAIL=essai@example.org ./scripts/paquet.sh >/dev/null

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWERROR=ON -DBUILD_TESTS=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
