# Shared by the run and test commands.
QM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
QM_JOBS="${QM_JOBS:-2}"

# ccache keeps compiled objects between clones of the repo: paths inside the
# clone are hashed relative to the build folder, so another clone hits too.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$QM_ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"

qm_step() { printf '\n== %s\n' "$*"; }

# Configures and builds one CMake tree. Usage: qm_cmake_build DIR [cmake args...] -- [targets...]
qm_cmake_build() {
  local dir="$1"; shift
  local args=() targets=()
  while (($#)); do
    if [[ "$1" == "--" ]]; then shift; targets=("$@"); break; fi
    args+=("$1"); shift
  done
  if [[ ! -f "$dir/build.ninja" ]]; then
    if command -v ccache >/dev/null; then
      args=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "${args[@]}")
    fi
    cmake -S "$QM_ROOT" -B "$dir" -G Ninja "${args[@]}"
  fi
  ninja -C "$dir" -j "$QM_JOBS" "${targets[@]}"
}

qm_build_web() {
  (cd "$QM_ROOT" && npm run --silent build)
}
