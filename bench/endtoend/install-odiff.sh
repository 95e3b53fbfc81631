#!/usr/bin/env bash
# Installs the stand-alone image differ that end_to_end_bench compares with into
# <build>/bench-tools (never run by CI or the tests). Usage: install-odiff.sh [build folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
command -v npm >/dev/null || { echo "npm is not installed: the benchmark runs without odiff" >&2; exit 1; }
mkdir -p "$build/bench-tools"
npm install --prefix "$build/bench-tools" --no-save --no-audit --no-fund odiff-bin@4.5.0
ls -l "$build/bench-tools/node_modules/.bin/odiff"
