#!/usr/bin/env bash
# Builds BROVAN and runs every test, the data tests on SQLite and on a
# private PostgreSQL server started here (loopback, a free port, a temporary
# directory) and stopped afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/deps.sh
# The compiler cache serves every checkout of the project alike.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

# ---- private PostgreSQL server ------------------------------------------------
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$PGBIN" ] || [ ! -x "$PGBIN/initdb" ]; then
  echo "PostgreSQL server binaries not found (package postgresql)" >&2
  exit 1
fi
PGTMP=$(mktemp -d /tmp/brovan-pg.XXXXXX)
RUNAS=()
if [ "$(id -u)" -eq 0 ]; then
  # initdb refuses to run as root: the server runs as the postgres user.
  chown postgres "$PGTMP"
  RUNAS=(runuser -u postgres --)
fi
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')

stop_pg() {
  "${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$PGTMP/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PGTMP"
}
trap stop_pg EXIT

"${RUNAS[@]}" "$PGBIN/initdb" -D "$PGTMP/data" -U brovan --auth=trust -E UTF8 --locale=C.UTF-8 >"$PGTMP/initdb.log" 2>&1 \
  || { cat "$PGTMP/initdb.log" >&2; exit 1; }
"${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$PGTMP/data" -l "$PGTMP/server.log" -w -t 60 \
  -o "-p $PORT -k $PGTMP -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=50" \
  start >/dev/null || { cat "$PGTMP/server.log" >&2; exit 1; }

export BROVAN_TEST_PG_HOST=127.0.0.1
export BROVAN_TEST_PG_PORT=$PORT
export BROVAN_TEST_PG_USER=brovan
export BROVAN_TEST_PG_PASSWORD=
export BROVAN_REQUIRE_PG=1
export QT_QPA_PLATFORM=offscreen

cd "$ROOT"
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
