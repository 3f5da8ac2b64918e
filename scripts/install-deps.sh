#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build the project, run its tests
# and run the demo program under Xvfb. Returns at once when all are installed.
# Runs apt-get as root, or through sudo otherwise.
set -euo pipefail

packages=(
  g++ cmake ninja-build       # compiler (with libasan/libubsan) and build tools
  qt6-base-dev                # Qt 6 Core, Gui, Widgets, Test (headers, CMake files)
  qt6-base-dev-tools          # moc, rcc, uic
  qt6-base-private-dev        # Qt's platform accessibility switch, for the accessibility tests
  qt6-tools-dev               # Qt Designer's plugin interface, for the calendar's Designer plugin
  qt6-qpa-plugins             # the offscreen and xcb platform plugins
  libgl-dev                   # GL/gl.h and libGL.so, required by Qt6Gui's CMake files
  libxkbcommon-dev            # looked for by Qt6Gui's CMake files, which report it missing
  ccache                      # compiler cache, used when present: quick rebuilds of a clean tree
  libgtest-dev libgmock-dev   # GoogleTest / GoogleMock
  libbenchmark-dev            # Google Benchmark
  fonts-liberation2           # metric-compatible fonts the tests and the demo render with
  fonts-dejavu-core           # Arabic, Hebrew and Cyrillic glyphs for the locales the widget is tried in
  fonts-noto-cjk              # Japanese and Chinese glyphs for the same
  xvfb xauth                  # Xvfb and xvfb-run, for tests and the demo without a display
  xdotool x11-utils           # finding, driving and inspecting the demo's window
  xclip                       # reading the demo's edit box through the clipboard
  imagemagick                 # `import`, for screenshots of a window
  at-spi2-core                # the accessibility bus, for reading the demo as a screen reader does
  dbus-daemon dbus-bin        # a private session bus for it (dbus-daemon, dbus-send)
  python3-pyatspi             # AT-SPI from Python: the accessibility test's client
  orca                        # the screen reader whose spoken lines a test checks (speech off)
  valgrind                    # scripts/valgrind-demo.sh: the demo under memcheck
  clang libclang-rt-14-dev    # libFuzzer and clang's sanitizers, for scripts/fuzz.sh
  llvm-14                     # llvm-symbolizer-14: function names in the fuzzer's reports
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -qx installed; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages are installed"
  exit 0
fi

as_root=()
if ((EUID != 0)); then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: not root and sudo is not available; install as root: ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Retry downloads, and wait for a dpkg lock held by another apt run.
apt_opts=(-o Acquire::Retries=3 -o DPkg::Lock::Timeout=300)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get "${apt_opts[@]}" install -y --no-install-recommends "${missing[@]}"
