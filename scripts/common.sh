# Shared by test.sh and demo.sh; source it, don't run it.

# The repository root.
DAYVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The build type and options of the normal build in build/ (tests and demo).
NORMAL_BUILD=(Release -DDAYVANE_SANITIZE=OFF -DDAYVANE_BENCH=ON)

# configure_build DIR BUILD_TYPE [CMAKE_ARGS...]
# Configures DIR for Ninja. A DIR configured with another generator is removed
# first, since CMake cannot switch the generator of an existing build tree.
configure_build() {
  local dir=$1 type=$2
  shift 2
  if [[ -f $dir/CMakeCache.txt ]] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    echo "== $dir was configured with another generator; removing it"
    rm -rf -- "$dir"
  fi
  cmake -S "$DAYVANE_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
}
