#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the application or the tests.
#   ./build.sh run    build (release) and start orvel
#   ./build.sh test   build (sanitizers on) and run every test; non-zero on any failure
#   ./build.sh package  build a release tree and a Debian package of it (build/release/orvel_<version>_amd64.deb)
#   ./build.sh tsan   build under ThreadSanitizer and run the engine's tests there
#   ./build.sh stress [N] [ctest arguments]
#                     build both trees, then run the chosen tests (all by default)
#                     N times each (3 by default) in both, pinned to two cores
#                     (ORVEL_STRESS_CORES, "0,1" by default) beside a CPU load on
#                     the same cores; non-zero when any run failed
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-run}
shift || true

# Debian packages the build, the tests and the tools need.
# dpkg-dev: dpkg-buildflags, whose hardening flags the release tree is built with.
PACKAGES=(
  build-essential dpkg-dev cmake pkg-config ccache ninja-build mold
  qt6-base-dev qt6-svg-dev libgl-dev libqt6opengl6-dev libglm-dev libassimp-dev
  librtmidi-dev libjack-jackd2-dev libasound2-dev rapidjson-dev
  libsqlite3-dev libusb-1.0-0-dev libcurl4-openssl-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libfftw3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
# The fonts the application draws with (Roboto Condensed; Inter Display; DejaVu Sans Mono in the log window).
FONT_PACKAGES=(fonts-roboto-unhinted fonts-inter fonts-dejavu-core)
# jackd2: the JACK server of the README's "Trying it without a pedal" and of the tests.
RUN_PACKAGES=(jackd2 "${FONT_PACKAGES[@]}")
# The Debian package: dpkg-deb and dpkg-shlibdeps (dpkg-dev), and `file`, with
# which CPack picks out the programs whose libraries dpkg-shlibdeps reads.
PACKAGE_PACKAGES=(dpkg-dev file)
# x11-utils (xwininfo) and xdotool: the tests that look at and type into Orvel's real window;
# stress-ng: the CPU load of `./build.sh stress`; libgl1-mesa-dri: Mesa's software renderer,
# the OpenGL of the 3D library's tests on the virtual display; python3: the firmware test server;
# flac and ffmpeg: the impulse-response upload tests' fixtures; desktop-file-utils
# (desktop-file-validate) and appstream (appstreamcli): the installed files' checks,
# with the package's tools; gdb: the stacks a test still running near its time limit prints;
# clang-format: the check that every source is formatted (tools/check-format.sh); lintian, Debian's
# package checker, and man-db (man), which reads the manual page: the package's checks.
TEST_PACKAGES=(jackd2 xvfb xauth x11-utils xdotool libxcb1-dev stress-ng libgl1-mesa-dri python3 flac ffmpeg
  desktop-file-utils appstream gdb clang-format lintian man-db "${PACKAGE_PACKAGES[@]}" "${FONT_PACKAGES[@]}")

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

# New build trees use Ninja; a tree configured before keeps its generator.
generator() {
  [ -f "$1/CMakeCache.txt" ] || echo "-G Ninja"
}

# The sanitizer tree: a debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer, with every test.
build_test_tree() {
  local start=$SECONDS bench_in_all=ON
  # CI builds the benchmarks later, beside the tests (below).
  [ "${ORVEL_TSAN_BESIDE_TESTS:-0}" = 1 ] && bench_in_all=OFF
  cmake $(generator build/test) -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DORVEL_SANITIZE=ON \
    -DORVEL_BENCH_IN_ALL=$bench_in_all
  cmake --build build/test -j "$jobs"
  echo "== build/test built in $((SECONDS - start)) s"
}

# The ThreadSanitizer tree: the engine, the screens' core halves and their tests, in a tree of their own.
# Any arguments go before the build's commands (`nice -n 19`).
build_tsan_tree() {
  local start=$SECONDS
  "$@" cmake $(generator build/tsan) -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_TSAN=ON
  "$@" cmake --build build/tsan --target core_tests controllers_tests -j "$jobs"
  echo "== build/tsan built in $((SECONDS - start)) s"
}
# The tests the ThreadSanitizer tree runs (ctest arguments).
TSAN_TESTS=(-L '^(core|controllers)$')

# What the tests run with in both trees. Any race report fails a test;
# suppressions name third-party code only. The leak check does not follow
# the thread-local blocks of libraries loaded later (the GL driver's LLVM):
# this compiler's runtime misreads some of those blocks' bounds and its leak
# check then crashes at exit now and then; the program's own thread-local
# data is still looked through.
test_environment() {
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:${ASAN_OPTIONS:-}"
  export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export TSAN_OPTIONS="suppressions=$PWD/.ci/tsan.supp second_deadlock_stack=1 halt_on_error=0 ${TSAN_OPTIONS:-}"
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
}

# stress: runs ctest in tree $1 with the arguments after it, pinned to the
# stress cores, N times each; adds the tree's summary line to `summaries`.
summaries=()
stress_tree() {
  local tree=$1 log rc=0 start=$SECONDS line failed
  shift
  log=$(mktemp)
  echo "== $tree: each test up to $repeat times on cores $cores under load"
  taskset -c "$cores" ctest --test-dir "$tree" --output-on-failure -j "$ncores" \
    --repeat until-fail:"$repeat" "$@" 2>&1 | tee "$log" || rc=$?
  line=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 || true)
  failed=$(sed -n '/^The following tests FAILED:/,$p' "$log" |
    sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \([^)]*\)$/\1/p' | paste -sd ' ' - || true)
  rm -f "$log"
  [ -n "$line" ] || line="no test ran"
  [ -z "$failed" ] || line="$line; failed: $failed"
  summaries+=("stress $tree (x$repeat, cores $cores, $((SECONDS - start)) s): $line")
  [ "$rc" -eq 0 ] || stress_status=1
}

# The release tree of `run` and `package`.
configure_release_tree() {
  cmake $(generator build/release) -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_BUILD_TESTS=OFF
}

case "$mode" in
run)
  install_missing "${PACKAGES[@]}" "${RUN_PACKAGES[@]}"
  configure_release_tree
  cmake --build build/release --target orvel pedal-sim -j "$jobs"
  # Without a display Orvel says so itself and ends with status 1.
  exec build/release/App/orvel "$@"
  ;;
test)
  install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  build_test_tree
  test_environment
  # The end-to-end tests start JACK servers of their own (jackd from jackd2),
  # under private names: a server already running is never used. They run one
  # at a time, first (tests/CMakeLists.txt), and mostly wait on their server's
  # cycles, using half a core or less: one job more than there are cores keeps
  # the cores busy beside them.
  if [ "${ORVEL_TSAN_BESIDE_TESTS:-0}" != 1 ]; then
    exec ctest --test-dir build/test --output-on-failure -j "$((jobs + 1))" "$@"
  fi
  # CI (.ci/run) builds the ThreadSanitizer tree while these tests run, at the
  # lowest priority: the tests take the cores they want, and the build the
  # time the JACK tests, which run one at a time, leave idle. Its tests then
  # run at once, beside the last JACK tests, and their output follows these
  # tests' own.
  tsan_log=build/tsan-build.log
  tsan_tests_log=build/tsan-tests.log
  mkdir -p build
  rm -f "$tsan_tests_log"
  echo "== building build/tsan beside the tests (log: $tsan_log), then running its tests"
  bench_log=build/bench-build.log
  (
    build_tsan_tree nice -n 19 || exit 100
    # The sanitizer tree's benchmarks, left out of its build above, are built
    # beside the ThreadSanitizer tests, which wait on their threads much of
    # the time (their libraries are built: this build only adds programs).
    nice -n 19 cmake --build build/test --target benchmarks -j "$jobs" >"$bench_log" 2>&1 &
    bench_job=$!
    tsan_start=$SECONDS
    tsan_status=0
    ctest --test-dir build/tsan "${TSAN_TESTS[@]}" --output-on-failure -j "$((jobs * 2))" >"$tsan_tests_log" 2>&1 || tsan_status=$?
    echo "== the ThreadSanitizer run took $((SECONDS - tsan_start)) s" >>"$tsan_tests_log"
    if ! wait "$bench_job"; then
      echo "== the benchmarks did not build:" >>"$tsan_tests_log"
      tail -n 40 "$bench_log" >>"$tsan_tests_log"
      [ "$tsan_status" -ne 0 ] || tsan_status=101
    fi
    exit "$tsan_status"
  ) </dev/null >"$tsan_log" 2>&1 &
  tsan_job=$!
  test_status=0
  ctest --test-dir build/test --output-on-failure -j "$((jobs + 1))" "$@" || test_status=$?
  tests_end=$SECONDS
  tsan_status=0
  wait "$tsan_job" || tsan_status=$?
  echo "== the sanitizer tree's tests ended with status $test_status; build/tsan's build and tests ended $((SECONDS - tests_end)) s after them: $(grep '^== build/tsan built' "$tsan_log" || tail -n 1 "$tsan_log")"
  if [ "$tsan_status" -eq 100 ] || [ ! -f "$tsan_tests_log" ]; then
    echo "== build/tsan did not build:"
    tail -n 40 "$tsan_log"
    tsan_status=100
  else
    cat "$tsan_tests_log"
  fi
  echo "== build/tsan's tests ended with status $tsan_status"
  [ "$test_status" -eq 0 ] || exit "$test_status"
  exit "$tsan_status"
  ;;
package)
  install_missing "${PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
  configure_release_tree
  cmake --build build/release -j "$jobs"
  (cd build/release && cpack -G DEB)
  ls build/release/orvel_*.deb
  ;;
tsan)
  install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  build_tsan_tree
  test_environment
  exec ctest --test-dir build/tsan "${TSAN_TESTS[@]}" --output-on-failure -j "$jobs" "$@"
  ;;
stress)
  repeat=3
  if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    repeat=$1
    shift
  fi
  install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  build_test_tree
  build_tsan_tree
  test_environment
  cores=${ORVEL_STRESS_CORES:-0,1}
  ncores=$(taskset -c "$cores" nproc)
  # The load: one busy worker for each of the cores, on those cores. It ends
  # with this script on every path; should the script be killed outright, it
  # is sent SIGTERM as its parent dies.
  setpriv --pdeathsig TERM taskset -c "$cores" stress-ng --cpu "$ncores" --quiet &
  load=$!
  stop_load() {
    kill -TERM "$load" 2>/dev/null || true
    wait "$load" 2>/dev/null || true
  }
  trap stop_load EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  stress_status=0
  stress_tree build/test "$@"
  stress_tree build/tsan "${TSAN_TESTS[@]}" "$@"
  stop_load
  printf '%s\n' "${summaries[@]}"
  exit "$stress_status"
  ;;
*)
  echo "usage: $0 run|package|test|tsan [ctest arguments] | stress [N] [ctest arguments]" >&2
  exit 2
  ;;
esac
