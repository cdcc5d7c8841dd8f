#!/usr/bin/env bash
# Installs what is missing, builds, and starts a program:
#   scripts/run.sh                 Scenewright on the map and show in examples/
#   scripts/run.sh rigwarden       Rigwarden
#   scripts/run.sh --network ...   on this machine's real network, to drive a
#                                  real installation
# By default the program runs in a private network namespace, so that
# starting it on a build machine sends nothing beyond loopback.
set -euo pipefail
cd "$(dirname "$0")/.."

network=0
program=scenewright
for arg in "$@"; do
    case "$arg" in
        --network) network=1 ;;
        scenewright|rigwarden) program="$arg" ;;
        *) echo "usage: scripts/run.sh [--network] [scenewright|rigwarden]" >&2; exit 2 ;;
    esac
done

bash scripts/deps.sh

build=build-run
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVT_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)"

exe="$build/apps/$program/$program"
if [ ! -x "$exe" ]; then
    echo "The program '$program' is not built yet: its entry point does not exist in this version."
    exit 1
fi

args=()
if [ "$program" = scenewright ]; then
    [ -f examples/example.map ] && args+=(--map examples/example.map)
    [ -f examples/example.sho ] && args+=(--show examples/example.sho)
fi

if [ $network -eq 1 ]; then
    echo "== Running on this machine's real network."
    exec "$exe" "${args[@]}"
fi
exec bash scripts/netns.sh "$exe" "${args[@]}"
