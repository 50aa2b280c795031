#!/usr/bin/env bash
# Installs what is missing, builds BROVAN and starts it on the default SQLite
# database (created beside the program on first start).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target brovan
exec ./build/brovan "$@"
