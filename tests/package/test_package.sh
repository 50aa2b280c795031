#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root, checks its
# files and desktop entry, and starts the installed program offscreen, as an
# ordinary user, on a fresh home directory: cfg.ini and the database go to
# the user's data directory, not beside the installed program.
#   test_package.sh BUILD_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
WORK=$(mktemp -d /tmp/brovan-package.XXXXXX)
GROUP_LEFT=
# On any way out: the program's group ended (when the test failed before it
# did so itself), then the files.
trap '[ -n "$GROUP_LEFT" ] && kill -KILL -- "-$GROUP_LEFT" 2>/dev/null; rm -rf "$WORK"' EXIT
chmod 755 "$WORK"

(cd "$BUILD" && cpack -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log"; exit 1; }
DEB=$(ls "$WORK"/out/brovan_*.deb)
dpkg-deb --info "$DEB" >"$WORK/info"
grep -q "Section: office" "$WORK/info"
grep -q "Depends:.*libqt6sql6-sqlite" "$WORK/info"
grep -q "Depends:.*libqt6widgets6" "$WORK/info"
dpkg-deb -x "$DEB" "$WORK/root"
ROOT="$WORK/root"
for f in usr/lib/brovan/brovan usr/lib/brovan/splash.jpg usr/lib/brovan/Z100A.png usr/lib/brovan/help/index.htm \
         usr/lib/brovan/readme.txt usr/share/applications/brovan.desktop \
         usr/share/icons/hicolor/128x128/apps/brovan.png; do
  [ -e "$ROOT/$f" ] || { echo "missing in the package: $f"; exit 1; }
done
[ "$(readlink "$ROOT/usr/bin/brovan")" = "../lib/brovan/brovan" ] || { echo "usr/bin/brovan is not the link"; exit 1; }
grep -q '^Categories=Office;' "$ROOT/usr/share/applications/brovan.desktop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$ROOT/usr/share/applications/brovan.desktop"
fi

# An ordinary user: the installed program's directory is not his to write.
mkdir -p "$WORK/home"
RUNAS=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$WORK/home"
  RUNAS=(runuser -u nobody --)
fi
run() {
  "${RUNAS[@]}" env -i HOME="$WORK/home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
      XDG_RUNTIME_DIR="$WORK/home" "$@"
}
run "$ROOT/usr/bin/brovan" --check-connection 2>"$WORK/check.log" || { cat "$WORK/check.log"; exit 1; }
DB="$WORK/home/.local/share/brovan/brovan.db"
[ -s "$DB" ] || { echo "no database in the user's data directory"; ls -laR "$WORK/home"; exit 1; }
[ ! -e "$ROOT/usr/lib/brovan/brovan.db" ] || { echo "database written beside the installed program"; exit 1; }
[ "$(stat -c %a "$DB")" = "600" ] || { echo "database readable by others: $(stat -c %a "$DB")"; exit 1; }

# The desktop starts and waits at the login window.  It runs in a session
# and process group of its own (led by the runuser wrapper when there is
# one), so that ending it ends the program itself and all it started.
setsid "${RUNAS[@]}" env -i HOME="$WORK/home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
    XDG_RUNTIME_DIR="$WORK/home" "$ROOT/usr/bin/brovan" >"$WORK/gui.log" 2>&1 &
PID=$!
GROUP_LEFT=$PID
sleep 4
if ! kill -0 "$PID" 2>/dev/null; then
  echo "the installed program ended at once:"; cat "$WORK/gui.log"; exit 1
fi
[ "$(ps -o pgid= -p "$PID" | tr -d ' ')" = "$PID" ] || { echo "the program is not in a group of its own"; exit 1; }
pgrep -f "$ROOT/usr/bin/brovan" >/dev/null || { echo "the installed program is not running:"; cat "$WORK/gui.log"; exit 1; }
kill -TERM -- "-$PID" 2>/dev/null || true
for _ in $(seq 50); do
  pgrep -g "$PID" >/dev/null || break
  sleep 0.2
done
wait "$PID" 2>/dev/null || true
if pgrep -g "$PID" >/dev/null || pgrep -f "$ROOT/usr/bin/brovan" >/dev/null; then
  echo "left running after the test:"; ps -o pid,pgid,args -g "$PID" || true
  pgrep -af "$ROOT/usr/bin/brovan" || true
  exit 1
fi
GROUP_LEFT=
echo "package test passed"
