#!/usr/bin/env bash
# Builds both products, every program and library without the tests (preset
# "products", into build/products), and starts Kestrin's window.
#   scripts/run.sh [KESTRIN-OPTIONS...]   builds, then starts the window
#   scripts/run.sh --build-only           builds and starts nothing
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
if [ "${1:-}" = "--build-only" ]; then build_only=1; shift; fi
scripts/install-deps.sh --products
cmake --preset products >/dev/null
cmake --build --preset products -j "$(nproc)"
[ "$build_only" = 1 ] && exit 0
# Without a display the window cannot open; say so before Qt aborts.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display to open Kestrin's window on (DISPLAY is not set); run it on a virtual one: xvfb-run scripts/run.sh (Debian package xvfb)" >&2
  exit 1
fi
exec build/products/bin/kestrin "$@"
