#!/usr/bin/env bash
# Installs what the program needs when missing, builds premiers alone (no tests), showing
# the build's progress, and starts it with its store in ./data/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh --programme
echo "Construction de premiers dans build/ ..." >&2
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target premiers >&2
mkdir -p data
cd data
exec ../build/premiers "$@"
