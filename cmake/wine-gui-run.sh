#!/bin/sh
# Runs a Windows program that opens windows under Wine (cmake/wine-run.sh).
# The test run's Wine server has a screen (wine-prefix-init.sh starts one);
# without one, the program gets a virtual screen of its own.
here=$(dirname "$0")
exec "$here/wine-run.sh" "$@"
