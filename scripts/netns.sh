#!/usr/bin/env bash
# Runs a command in a private network namespace that has only loopback, with
# the limited broadcast 255.255.255.255 routed to loopback, so that nothing
# the command sends can leave this machine. Where the namespace is refused,
# it warns and runs the command as it is, relying on the loopback seams of
# the tests and programs (VT_LOOPBACK_ONLY=1 asks the programs to use them).
# It always says which of the two it did.
#
#   scripts/netns.sh <command> [args...]
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: scripts/netns.sh <command> [args...]" >&2
    exit 2
fi

if unshare -n true 2>/dev/null && command -v ip >/dev/null 2>&1; then
    echo "== Running in a private network namespace (loopback only; 255.255.255.255 routed to loopback)."
    exec unshare -n -- sh -c '
        ip link set lo up || exit 125
        ip route add 255.255.255.255/32 dev lo src 127.0.0.1 || exit 125
        exec "$@"' sh "$@"
fi

echo "== WARNING: a private network namespace was refused here (unshare -n); running on this machine's own network, relying on loopback addresses alone."
export VT_LOOPBACK_ONLY=1
exec "$@"
