#!/usr/bin/env bash
# Load benchmark of the service on this machine: GET /api/v1/me with a bearer
# token next to GET /api/v1/health, each for a fixed time with wrk, and prints
# requests per second with the 50th and 99th latency percentiles side by side.
#
# Usage: bench/service-load.sh [seconds] [connections]
# Needs a built service (scripts/test or scripts/run build it) and wrk.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
connections="${2:-32}"
port=8799
base="http://127.0.0.1:${port}"
binary="${QM_SERVICE_BINARY:-build/apps/service/quillmoor-service}"
data_dir="$(mktemp -d /tmp/qm-bench-XXXXXX)"
jar="$data_dir/cookies.txt"

"$binary" --listen "127.0.0.1:${port}" --data-dir "$data_dir" --log-level warn --threads 2 &
service_pid=$!
trap 'kill -TERM $service_pid 2>/dev/null; wait $service_pid 2>/dev/null; rm -rf "$data_dir"' EXIT
for _ in $(seq 1 100); do curl -fsS "$base/api/v1/health" >/dev/null 2>&1 && break; sleep 0.1; done

# An account, made the way the browser does it, then a device token for it.
curl -fsS -c "$jar" -b "$jar" "$base/sanctum/csrf-cookie" >/dev/null
xsrf="$(awk '$6 == "XSRF-TOKEN" { print $7 }' "$jar")"
curl -fsS -c "$jar" -b "$jar" -H "X-XSRF-TOKEN: $xsrf" -H 'Content-Type: application/json' \
  -d '{"email":"bench@example.test","password":"benchmark password","password_confirmation":"benchmark password","locale":"en","timezone":"UTC","accept_terms":true}' \
  "$base/api/v1/auth/register" >/dev/null
token="$(curl -fsS -H 'Content-Type: application/json' \
  -d '{"email":"bench@example.test","password":"benchmark password","device_name":"bench"}' \
  "$base/api/v1/auth/token" | sed -E 's/.*"token":"([^"]+)".*/\1/')"

run() { # label, path, extra wrk args...
  local label="$1" path="$2"; shift 2
  local out
  out="$(wrk -t2 -c"$connections" -d"${seconds}s" --latency "$@" "$base$path")"
  local rps p50 p99
  rps="$(awk '/Requests\/sec/ { print $2 }' <<<"$out")"
  p50="$(awk '$1 == "50%" { print $2 }' <<<"$out")"
  p99="$(awk '$1 == "99%" { print $2 }' <<<"$out")"
  printf '%-28s %12s %10s %10s\n' "$label" "$rps" "$p50" "$p99"
  if grep -q 'Non-2xx' <<<"$out"; then echo "  ($label had non-2xx answers)" >&2; fi
}

printf '%-28s %12s %10s %10s\n' "endpoint" "requests/s" "p50" "p99"
run "GET /api/v1/health" /api/v1/health
run "GET /api/v1/me (bearer)" /api/v1/me -H "Authorization: Bearer $token"
