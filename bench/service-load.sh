#!/usr/bin/env bash
# Load benchmark of the service on this machine: GET /api/v1/health, GET
# /api/v1/me and GET /api/v1/todo (a board of 100 to-dos) with a bearer
# token, each for a fixed time with wrk, on SQLite and on PostgreSQL, with one
# service process and with two on the same database. Prints requests per
# second with the 50th and 99th latency percentiles side by side. With two
# processes, one wrk runs against each at the same time (half the connections
# each): the requests per second add up, the percentiles are the worse of the
# two.
#
# Usage: bench/service-load.sh [seconds] [connections] [engines] [process counts]
#   e.g. bench/service-load.sh 10 32 "sqlite postgresql" "1 2"
# Needs a built service (scripts/test or scripts/run build it), wrk, and for
# PostgreSQL the server binaries scripts/pg-cluster uses.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
connections="${2:-32}"
engines="${3:-sqlite postgresql}"
counts="${4:-1 2}"
ports=(8799 8796)
binary="${QM_SERVICE_BINARY:-build/apps/service/quillmoor-service}"
work="$(mktemp -d /tmp/qm-bench-XXXXXX)"
pids=()
cluster=""

stop_services() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
cleanup() {
  stop_services
  if [[ -n "$cluster" ]]; then scripts/pg-cluster stop "$cluster" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Starts `count` processes on one database (db args in the rest).
start_services() { # count, data dir, db args...
  local count="$1" data_dir="$2"
  shift 2
  local i
  for ((i = 0; i < count; i++)); do
    "$binary" --listen "127.0.0.1:${ports[$i]}" --data-dir "$data_dir" --log-level warn \
      --threads 2 --rate-limit-factor 1000 "$@" &
    pids+=($!)
    local base="http://127.0.0.1:${ports[$i]}"
    for _ in $(seq 1 100); do curl -fsS "$base/api/v1/health" >/dev/null 2>&1 && break; sleep 0.1; done
  done
}

# An account made the way the browser does it, a device token for it, and a
# board of 100 to-dos; prints the token.
new_account() { # base url, email
  local base="$1" email="$2" jar="$work/cookies.txt"
  rm -f "$jar"
  curl -fsS -c "$jar" -b "$jar" "$base/sanctum/csrf-cookie" >/dev/null
  local xsrf
  xsrf="$(awk '$6 == "XSRF-TOKEN" { print $7 }' "$jar")"
  curl -fsS -c "$jar" -b "$jar" -H "X-XSRF-TOKEN: $xsrf" -H 'Content-Type: application/json' \
    -d "{\"email\":\"$email\",\"password\":\"benchmark password\",\"password_confirmation\":\"benchmark password\",\"locale\":\"en\",\"timezone\":\"UTC\",\"accept_terms\":true}" \
    "$base/api/v1/auth/register" >/dev/null
  local token
  token="$(curl -fsS -H 'Content-Type: application/json' \
    -d "{\"email\":\"$email\",\"password\":\"benchmark password\",\"device_name\":\"bench\"}" \
    "$base/api/v1/auth/token" | sed -E 's/.*"token":"([^"]+)".*/\1/')"
  local batch
  batch="$(node -e '
    const m = [];
    for (let i = 0; i < 100; i++) {
      const id = `0190f4a2-7c1e-7a3b-9c4d-${String(i).padStart(12, "0")}`;
      m.push({ mutation_id: `load-${i}`, method: "PUT", path: `/todo/todos/${id}`,
               body: { title: `To-do ${i}` }, client_time: new Date().toISOString() });
    }
    console.log(JSON.stringify({ mutations: m, answer: "compact" }));')"
  curl -fsS -H 'Content-Type: application/json' -H "Authorization: Bearer $token" \
    -d "$batch" "$base/api/v1/sync/mutations" >/dev/null
  echo "$token"
}

# Converts wrk's latency ("812.00us", "3.21ms", "1.02s") to milliseconds.
to_ms() {
  awk -v t="$1" 'BEGIN {
    v = t + 0
    if (t ~ /us$/) v /= 1000; else if (t ~ /ms$/) v += 0; else if (t ~ /s$/) v *= 1000
    printf "%.2f", v }'
}

run() { # label, count, path, extra wrk args...
  local label="$1" count="$2" path="$3"
  shift 3
  local per=$((connections / count)) i outs=()
  for ((i = 0; i < count; i++)); do
    wrk -t1 -c"$per" -d"${seconds}s" --latency "$@" "http://127.0.0.1:${ports[$i]}$path" \
      >"$work/wrk-$i.txt" &
    outs+=($!)
  done
  wait "${outs[@]}"
  local rps=0 p50=0 p99=0 out
  for ((i = 0; i < count; i++)); do
    out="$(cat "$work/wrk-$i.txt")"
    if grep -q 'Non-2xx' <<<"$out"; then echo "  ($label had non-2xx answers)" >&2; fi
    rps="$(awk -v a="$rps" -v b="$(awk '/Requests\/sec/ { print $2 }' <<<"$out")" \
      'BEGIN { printf "%.0f", a + b }')"
    p50="$(awk -v a="$p50" -v b="$(to_ms "$(awk '$1 == "50%" { print $2 }' <<<"$out")")" \
      'BEGIN { print (b > a ? b : a) }')"
    p99="$(awk -v a="$p99" -v b="$(to_ms "$(awk '$1 == "99%" { print $2 }' <<<"$out")")" \
      'BEGIN { print (b > a ? b : a) }')"
  done
  printf '%-56s %12s %10s %10s\n' "$label" "$rps" "${p50} ms" "${p99} ms"
}

printf '%-56s %12s %10s %10s\n' "endpoint" "requests/s" "p50" "p99"
for engine in $engines; do
  db_args=()
  if [[ "$engine" == postgresql ]]; then
    # Its own short folder: the server runs as another user where we are root.
    cluster="$(mktemp -d /tmp/qm-pg.XXXXXX)"
    db_args=(--db "$(scripts/pg-cluster start "$cluster")")
  fi
  for count in $counts; do
    data_dir="$work/data-$engine-$count"
    mkdir -p "$data_dir"
    if [[ "$engine" == postgresql ]]; then
      # Each round on an empty database.
      PGOPTIONS="-c client_min_messages=warning" psql -q "${db_args[1]}" \
        -c "DROP SCHEMA public CASCADE; CREATE SCHEMA public;" >/dev/null
    fi
    start_services "$count" "$data_dir" "${db_args[@]}"
    token="$(new_account "http://127.0.0.1:${ports[0]}" "bench-$engine-$count@example.test")"
    auth=(-H "Authorization: Bearer $token")
    what="$engine, $count process$([[ $count -gt 1 ]] && echo es || true)"
    run "GET /api/v1/health ($what)" "$count" /api/v1/health
    run "GET /api/v1/me ($what)" "$count" /api/v1/me "${auth[@]}"
    run "GET /api/v1/todo, 100 to-dos ($what)" "$count" /api/v1/todo "${auth[@]}"
    stop_services
  done
  if [[ -n "$cluster" ]]; then
    scripts/pg-cluster stop "$cluster" >/dev/null
    cluster=""
  fi
done
