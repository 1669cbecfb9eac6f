#!/usr/bin/env bash
# The memory ceiling of hexvane-server under drill-throughs: starts the server on 127.0.0.1
# over a copy of the sample cube, sends N drill-throughs of MAXROWS ROWS at once (curl), and
# prints the answers' sizes and the server's peak memory (VmHWM).
#   bench/run_drillthrough_memory.sh [N [ROWS]]      # default 4 at once, MAXROWS 1000000
# SERVER_ARGS adds options to the server ("--max-drillthrough-rows 1000000").
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$top/build}"
count="${1:-4}"
rows="${2:-1000000}"
root="$(mktemp -d)"
cleanup() {
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
cp "$build/bin/Local Cubes/Sales.cub" "$root/Sales.cub"
# shellcheck disable=SC2086
"$build/bin/hexvane-server" --root "$root" --listen 127.0.0.1:0 ${SERVER_ARGS:-} \
  >"$root/out" 2>"$root/log" &
server=$!
for _ in $(seq 50); do
  grep -q '/xmla' "$root/out" && break
  sleep 0.1
done
address="$(grep -o 'http://[^ ]*/xmla' "$root/out")"
body="<Envelope><Body><Execute><Command><Statement>DRILLTHROUGH MAXROWS $rows SELECT FROM [Sales]</Statement></Command><Properties><PropertyList><Catalog>Sales</Catalog><Format>Tabular</Format></PropertyList></Properties></Execute></Body></Envelope>"
echo "server idle: $(grep VmRSS /proc/$server/status | tr -s ' ')"
start=$(date +%s.%N)
clients=()
for i in $(seq "$count"); do
  curl -s -o "$root/answer$i" -w "answer $i: HTTP %{http_code}, %{size_download} bytes, %{time_total} s\n" \
    -H 'Content-Type: text/xml' --data-binary "$body" "$address" &
  clients+=($!)
done
wait "${clients[@]}"
echo "all answered in $(echo "$(date +%s.%N) - $start" | bc) s"
echo "server peak memory: $(grep VmHWM /proc/$server/status | tr -s ' ')"
