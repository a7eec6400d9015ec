#!/usr/bin/env bash
# Builds Kestrin and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target kestrin vantrel
exec build/default/bin/kestrin "$@"
