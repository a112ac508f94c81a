#!/bin/sh
# Live channel, our server, the Node socket.io@4 anchor and the floor (one
# send() of the frame per counter) side by side with
# one native load client (prints figures, asserts nothing). From the
# repository root:
#   VANTORIA_OPERATOR=build/dist/vantoria-operator VANTORIA_LOAD_CLIENT=build/server/bench/live_load_client \
#   VANTORIA_LIVE_FLOOR=build/server/bench/live_floor \
#     server/bench/live_compare.sh [--counters 10000,20000] [--rounds 20]
# Every server and client process holds one descriptor per counter.
ulimit -n "$(ulimit -Hn)" || exit 1
exec node "$(dirname "$0")/live_compare.js" "$@"
