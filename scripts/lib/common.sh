# Shared by the run and test commands.
QM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
QM_JOBS="${QM_JOBS:-2}"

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
    cmake -S "$QM_ROOT" -B "$dir" -G Ninja "${args[@]}"
  fi
  ninja -C "$dir" -j "$QM_JOBS" "${targets[@]}"
}

qm_build_web() {
  (cd "$QM_ROOT" && npm run --silent build)
}
