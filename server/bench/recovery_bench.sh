#!/bin/sh
# Recovery benchmark (prints figures, asserts nothing). From the repository
# root:
#   VANTORIA_OPERATOR=build/dist/vantoria-operator server/bench/recovery_bench.sh [--terminals N] [--churn-seconds S]
ulimit -n 20000 || exit 1
exec node "$(dirname "$0")/recovery_bench.js" "$@"
