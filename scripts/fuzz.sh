#!/usr/bin/env bash
# Runs each fuzz target for the given number of minutes (default 1) with
# clang's libFuzzer and the address and undefined-behaviour sanitizers.
#   bash scripts/fuzz.sh [minutes] [target ...]     targets: ini workbook template expressions
# New inputs that reach new code are added to fuzz/corpus/<target>; a
# crashing input is written to build-fuzz/crash-* and the script stops.
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES=${1:-1}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(ini workbook template expressions)

bash scripts/deps.sh
# clang with libFuzzer and the sanitizer runtimes.
if ! command -v clang++ >/dev/null; then
  apt-get install -y -qq --no-install-recommends clang
fi
RT="libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
dpkg-query -W -f='${Status}' "$RT" 2>/dev/null | grep -q "install ok installed" \
  || apt-get install -y -qq --no-install-recommends "$RT" || true
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBROVAN_FUZZ=ON >/dev/null
targets=()
for t in "${TARGETS[@]}"; do targets+=("fuzz_$t"); done
# The .xls reader process is the program itself.
[[ " ${TARGETS[*]} " == *" workbook "* ]] && targets+=(brovan)
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export BROVAN_XLS_READER="$PWD/build-fuzz/brovan"
# Qt's own allocations at exit are not our leaks.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
for t in "${TARGETS[@]}"; do
  echo "== fuzz_$t for $MINUTES minute(s)"
  (cd build-fuzz && "./fuzz/fuzz_$t" -max_total_time=$((MINUTES * 60)) -max_len=65536 -timeout=30 \
      -rss_limit_mb=4096 "../fuzz/corpus/$t")
done
