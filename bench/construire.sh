#!/usr/bin/env bash
# The one build step of the benchmarks: configures build-bench/ (Release, bench target on,
# tests off, Makefiles) and builds the targets named, or every target when none is named.
# A directory of its own, so that it never meets the build/ of scripts/build.sh, whatever
# generator configured that one. Quiet unless the build fails.
#   bench/construire.sh                               # premiers, premiers-remplir, bench_premiers
#   bench/construire.sh premiers premiers-remplir     # what the bench scripts need
set -euo pipefail
cd "$(dirname "$0")/.."

REP=build-bench
GENERATEUR="Unix Makefiles"

./scripts/deps.sh libbenchmark-dev

# CMake refuses to reuse a directory made by another generator (this one was once
# configured with Ninja): such a directory is made anew.
if [[ -f $REP/CMakeCache.txt ]] &&
  ! grep -qxF "CMAKE_GENERATOR:INTERNAL=$GENERATEUR" "$REP/CMakeCache.txt"; then
  rm -rf "$REP"
fi
cmake -S . -B "$REP" -G "$GENERATEUR" -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCH=ON \
  -DBUILD_TESTS=OFF >/dev/null

cibles=()
for cible in "$@"; do cibles+=(--target "$cible"); done
if ! cmake --build "$REP" -j"${JOBS:-$(nproc)}" "${cibles[@]}" >"$REP/construction.log" 2>&1; then
  cat "$REP/construction.log" >&2
  exit 1
fi
