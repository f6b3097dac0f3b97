#!/usr/bin/env bash
# Installs what is missing, builds, and starts premiers with its store in ./data/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh >/dev/null
mkdir -p data
cd data
exec ../build/premiers
