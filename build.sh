#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the application or the tests.
#   ./build.sh run    build (release) and start orvel
#   ./build.sh test   build (sanitizers on) and run every test; non-zero on any failure
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-run}
shift || true

# Debian packages the build, the tests and the tools need.
PACKAGES=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-svg-dev libgl-dev
  librtmidi-dev libjack-jackd2-dev rapidjson-dev
  libsqlite3-dev libusb-1.0-0-dev libcurl4-openssl-dev libssl-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libfftw3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
# The fonts the application draws with (Roboto Condensed; Inter Display).
FONT_PACKAGES=(fonts-roboto-unhinted fonts-inter)
# jackd2: the JACK server of the README's "Trying it without a pedal" and of the tests.
RUN_PACKAGES=(jackd2 "${FONT_PACKAGES[@]}")
# x11-utils (xwininfo) and xdotool: the tests that look at and type into Orvel's real window.
TEST_PACKAGES=(jackd2 xvfb xauth x11-utils xdotool "${FONT_PACKAGES[@]}")

install_missing() {
  local wanted=("$@") missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

case "$mode" in
run)
  install_missing "${PACKAGES[@]}" "${RUN_PACKAGES[@]}"
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_BUILD_TESTS=OFF
  cmake --build build/release --target orvel pedal-sim -j "$jobs"
  # Without a display Orvel says so itself and ends with status 1.
  exec build/release/App/orvel "$@"
  ;;
test)
  install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DORVEL_SANITIZE=ON
  cmake --build build/test -j "$jobs"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
  export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  # The end-to-end tests start JACK servers of their own (jackd from jackd2),
  # under private names: a server already running is never used.
  exec ctest --test-dir build/test --output-on-failure -j "$jobs" "$@"
  ;;
*)
  echo "usage: $0 run|test [args]" >&2
  exit 2
  ;;
esac
