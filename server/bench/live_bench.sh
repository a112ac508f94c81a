#!/bin/sh
# Live channel benchmark (prints figures, asserts nothing). From the
# repository root:
#   VANTORIA_OPERATOR=build-server/dist/vantoria-operator server/bench/live_bench.sh [--clients N] [--rounds R]
# 10 000 connections need that many descriptors in each process.
ulimit -n 20000 || exit 1
exec node "$(dirname "$0")/live_bench.js" "$@"
