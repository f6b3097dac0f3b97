#!/usr/bin/env bash
# Builds the Debian package as the README does (both programs in build/, then cpack) and
# checks it with lintian --pedantic, which must report no error and no warning. The
# maintainer comes from DEBFULLNAME and DEBEMAIL, or from an argument
# -DPREMIERS_MAINTAINER="Name <address>"; the arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh --programme dpkg-dev lintian
./scripts/build.sh "$@"
(cd build && cpack -G DEB)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/CPackConfig.cmake)
paquet=build/premiers_${version}_$(dpkg --print-architecture).deb
lintian --pedantic --fail-on error,warning "$paquet"
echo "$paquet"
