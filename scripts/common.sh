# Shared by test.sh and demo.sh; source it, don't run it.

# The repository root.
DAYVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The build type and options of the normal build in build/ (tests and demo).
NORMAL_BUILD=(Release -DDAYVANE_SANITIZE=OFF -DDAYVANE_BENCH=ON)
# The same for the sanitizer build in build-asan/ (test.sh, random-input.sh). -g1 keeps
# the line tables the sanitizers' stack traces need, without the full debug information
# that makes this build a quarter slower. It is compiled with clang, which builds it in
# 60% of GCC's time (its tests in two thirds); CI also runs GCC's sanitizers.
SANITIZER_BUILD=(Debug -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DDAYVANE_SANITIZE=ON
                 -DDAYVANE_BENCH=OFF)
# GCC's sanitizers, in CI's file-by-file build.
GCC_SANITIZER_BUILD=(Debug -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DDAYVANE_SANITIZE=ON
                     -DDAYVANE_BENCH=ON)

# Sanitizer settings (test.sh, .ci/run). They apply while building too, because test
# discovery runs each test program right after linking it. (No strict_string_checks:
# libxkbcommon-x11 hands strndup buffers without a terminator, legitimately.)
SANITIZER_ENV=(
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
  "LSAN_OPTIONS=suppressions=$DAYVANE_ROOT/scripts/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
)
# Lines that only a sanitizer report prints.
SANITIZER_REPORT='ERROR: (Address|Leak)Sanitizer|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer|: runtime error: '

# Ninja's progress lines also tell the seconds since the build started.
export NINJA_STATUS=${NINJA_STATUS:-"[%f/%t %es] "}

# cache_has DIR -DNAME=VALUE...: whether DIR's CMake cache holds every one of these values.
# (Read here rather than by running CMake again: a configure run costs seconds at every
# test.sh and demo.sh, and reading the cache costs none.)
cache_has() {
  local dir=$1 arg
  shift
  for arg; do
    [[ $arg =~ ^-D([A-Za-z0-9_]+)(:[A-Z]+)?=(.*)$ ]] || return 1
    awk -v name="${BASH_REMATCH[1]}" -v value="${BASH_REMATCH[3]}" '
      index($0, name ":") == 1 && substr($0, index($0, "=") + 1) == value { found = 1 }
      END { exit !found }' "$dir/CMakeCache.txt" || return 1
  done
}

# configure_build DIR BUILD_TYPE [CMAKE_ARGS...]
# Configures DIR for Ninja, compiling through ccache when it is installed. A DIR
# that already has these settings is left as it is: Ninja runs CMake again by itself
# when a CMakeLists.txt changes. A DIR configured with another generator is removed
# first, since CMake cannot switch the generator of an existing build tree.
configure_build() {
  local dir=$1 type=$2 arg
  shift 2
  local args=(-DCMAKE_BUILD_TYPE="$type")
  # A compiler named without its folder is kept in the cache with it.
  for arg; do
    if [[ $arg =~ ^-DCMAKE_CXX_COMPILER=([^/]+)$ ]] && command -v "${BASH_REMATCH[1]}" >/dev/null; then
      arg=-DCMAKE_CXX_COMPILER=$(command -v "${BASH_REMATCH[1]}")
    fi
    args+=("$arg")
  done
  if [[ -z ${CMAKE_CXX_COMPILER_LAUNCHER:-} ]] && command -v ccache >/dev/null; then
    args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  if [[ -f $dir/CMakeCache.txt ]] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    echo "== $dir was configured with another generator; removing it"
    rm -rf -- "$dir"
  fi
  # Nor can it switch the compiler without starting afresh.
  for arg in "${args[@]}"; do
    if [[ $arg == -DCMAKE_CXX_COMPILER=* && -f $dir/CMakeCache.txt ]] && ! cache_has "$dir" "$arg"; then
      echo "== $dir was configured with another compiler; removing it"
      rm -rf -- "$dir"
    fi
  done
  if [[ -f $dir/build.ninja ]] &&
     cache_has "$dir" -DCMAKE_HOME_DIRECTORY="$DAYVANE_ROOT" "${args[@]}"; then
    return 0
  fi
  cmake -S "$DAYVANE_ROOT" -B "$dir" -G Ninja "${args[@]}"
}

# Qt warns at every start while XDG_RUNTIME_DIR is unset (a root shell, a container,
# CI): point it at a directory of our own, which Qt wants private (mode 0700).
use_runtime_dir() {
  [[ -z ${XDG_RUNTIME_DIR:-} ]] || return 0
  local dir=${TMPDIR:-/tmp}/dayvane-runtime-$UID
  [[ -e $dir ]] || mkdir -m 700 -- "$dir" 2>/dev/null || true
  if [[ ! -d $dir || -L $dir || ! -O $dir || $(stat -c %a -- "$dir") != 700 ]]; then
    dir=$(mktemp -d) # somebody else's or a wrong one: a new one for this run
  fi
  export XDG_RUNTIME_DIR=$dir
}

# elapsed: minutes and seconds since the script started ($SECONDS), as m:ss.
elapsed() { printf '%d:%02d' $((SECONDS / 60)) $((SECONDS % 60)); }

# stop_processes PID...: SIGTERM to each, then SIGKILL to those still there after 5 s;
# they are waited for together. Empty and gone PIDs are passed over.
stop_processes() {
  local pid running=() left
  for pid; do
    [[ -n $pid ]] && kill -TERM "$pid" 2>/dev/null && running+=("$pid")
  done
  for _ in {1..50}; do
    left=()
    for pid in "${running[@]}"; do
      ! kill -0 "$pid" 2>/dev/null || left+=("$pid")
    done
    running=("${left[@]}")
    ((${#running[@]})) || break
    sleep 0.1
  done
  for pid in "${running[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid; do
    [[ -z $pid ]] || wait "$pid" 2>/dev/null || true
  done
}
# stop_process PID: the same for one process.
stop_process() { stop_processes "$1"; }

# use_work_dir: a private work folder in $work, and an exit trap that stops the program
# ($program_pid) and the Xvfb server ($xvfb_pid) that the script started, then removes
# the folder. Ctrl+C and SIGTERM end the script through the same trap.
use_work_dir() {
  work=$(mktemp -d)
  xvfb_pid=
  program_pid=
  trap 'stop_process "$program_pid"; stop_process "$xvfb_pid"; rm -rf -- "$work"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# start_xvfb WORK WIDTHxHEIGHT: a private Xvfb server, on a display number of its own,
# reported on fd 3 once it accepts connections. Sets xvfb_pid, exports DISPLAY and
# leaves the server's output in WORK/xvfb.log. The number is drawn at random from
# 100..899 and another is tried when that one is taken: two servers that start at the
# same moment (the two builds' tests run side by side) could otherwise both pick the
# lowest free number. Returns 1 (the log printed on standard error) when no server
# reports a display within 30 s.
start_xvfb() {
  local work=$1 size=$2 display attempt
  for attempt in {1..10}; do
    display=$((100 + (RANDOM + $$ + attempt) % 800))
    rm -f -- "$work/display"
    Xvfb ":$display" -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" \
      >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in {1..300}; do
      [[ -s $work/display ]] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [[ -s $work/display ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
      export DISPLAY=":$(head -n 1 "$work/display")"
      unset WAYLAND_DISPLAY
      return 0
    fi
    stop_process "$xvfb_pid" # taken, or it never answered: another number
  done
  cat -- "$work/xvfb.log" >&2
  return 1
}

# start_atspi WORK: a private D-Bus session bus and the accessibility bus on it (the
# bus launcher and the registry), as a desktop session gives a screen reader. Exports
# DBUS_SESSION_BUS_ADDRESS and sets atspi_pids (the bus daemon's first) for the caller
# to end; the programs' output goes to WORK/atspi.log. Returns 1 when a part is missing
# or the registry does not answer within 10 s.
start_atspi() {
  local work=$1 libexec=/usr/libexec
  atspi_pids=()
  [[ -x $libexec/at-spi-bus-launcher && -x $libexec/at-spi2-registryd ]] || return 1
  command -v dbus-daemon >/dev/null || return 1
  dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 \
    3>"$work/dbus-address" 4>"$work/dbus-pid" >>"$work/atspi.log" 2>&1 || return 1
  atspi_pids+=("$(head -n 1 "$work/dbus-pid")")
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/dbus-address")
  export DBUS_SESSION_BUS_ADDRESS
  "$libexec/at-spi-bus-launcher" --launch-immediately >>"$work/atspi.log" 2>&1 &
  atspi_pids+=($!)
  "$libexec/at-spi2-registryd" >>"$work/atspi.log" 2>&1 &
  atspi_pids+=($!)
  # Programs find the accessibility bus through the session bus once the launcher is there.
  for _ in {1..100}; do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  cat -- "$work/atspi.log" >&2
  return 1
}
