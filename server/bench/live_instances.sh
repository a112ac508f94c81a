#!/bin/sh
# Live channel across server instances (prints figures, asserts nothing).
# From the repository root:
#   VANTORIA_OPERATOR=build/dist/vantoria-operator server/bench/live_instances.sh [--counters N] [--rounds R]
# N connections need that many descriptors in the client process.
ulimit -n 20000 || exit 1
exec node "$(dirname "$0")/live_instances.js" "$@"
