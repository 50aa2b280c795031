#!/usr/bin/env bash
# Installs what is missing, builds BROVAN and starts it on the default SQLite
# database (created beside the program on first start).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# The compiler cache serves every checkout of the project alike.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target brovan
exec ./build/brovan "$@"
