#!/bin/bash
# Installs the DuckDB side's node package in bench/duckdb/node_modules (the project itself
# never depends on it), then runs hexvane-bench-duckdb with the arguments given, such as
#   bench/run_duckdb_bench.sh --dir /work/benchdata --runs 9 --keep
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${BUILD_DIR:-$here/../build}"
if [ ! -d "$here/duckdb/node_modules/@duckdb/node-api" ]; then
  (cd "$here/duckdb" && npm install --no-package-lock --no-audit --no-fund)
fi
exec "$build/bench/hexvane-bench-duckdb" "$@"
