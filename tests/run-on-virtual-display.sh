#!/bin/sh
# Runs a test program on a virtual display of its own. The X server picks a
# free display number itself and reports it through a pipe, so programs
# started side by side never race for one. Listing the tests needs no display.
set -eu
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac

dir=$(mktemp -d "${TMPDIR:-/tmp}/display.XXXXXX")
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

mkfifo "$dir/display"
# ORVEL_VIRTUAL_SCREEN gives another size and depth (2560x1600x24).
Xvfb -displayfd 3 -screen 0 "${ORVEL_VIRTUAL_SCREEN:-1600x1000x24}" -nolisten tcp 3>"$dir/display" >"$dir/server.log" 2>&1 &
server=$!
number=""
read -r number <"$dir/display" || true
if [ -z "$number" ]; then
  echo "The virtual display did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi

# No session bus: the display's accessibility bridge asks for one, and
# without an address the D-Bus library forks to start one. A fork in a
# program whose other threads run under the sanitizers can leave the child
# waiting for a lock that one of them held, and the program waiting for
# the child (once, in CentralPanel's screen tests).
set +e
DBUS_SESSION_BUS_ADDRESS=disabled: DISPLAY=":$number" "$@"
status=$?
exit "$status"
