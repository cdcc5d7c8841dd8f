#!/usr/bin/env bash
# Installs what is missing, builds, and starts a program:
#   scripts/run.sh                 Scenewright on the map and show in examples/
#   scripts/run.sh rigwarden       Rigwarden
#   scripts/run.sh --network ...   on this machine's real network, to drive a
#                                  real installation
#   scripts/run.sh rigwarden --sim examples/installation.json
#                                  with simulated interfaces (pulsor-sim) on
#                                  loopback, in the same private namespace
# By default the program runs in a private network namespace, so that
# starting it on a build machine sends nothing beyond loopback. Without a
# display (neither DISPLAY nor WAYLAND_DISPLAY set) it runs on a virtual X
# display (xvfb-run), inside the same namespace.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: scripts/run.sh [--network] [scenewright|rigwarden] [--sim installation.json]" >&2
    exit 2
}

network=0
program=scenewright
sim=""
while [ $# -gt 0 ]; do
    case "$1" in
        --network) network=1 ;;
        --sim) shift; [ $# -gt 0 ] || usage; sim="$1" ;;
        scenewright|rigwarden) program="$1" ;;
        *) usage ;;
    esac
    shift
done
if [ -n "$sim" ] && [ $network -eq 1 ]; then
    echo "--sim runs only in the private network namespace." >&2
    exit 2
fi

headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    headless=1
    bash scripts/deps.sh xvfb xauth
else
    bash scripts/deps.sh
fi

build=build-run
if [ -n "$sim" ]; then
    # The simulator is built with the tests, from the same simulated interface.
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVT_BUILD_TESTS=ON
    targets=(pulsor-sim)
    [ -f "apps/$program/main.cpp" ] && targets+=("$program")
    cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVT_BUILD_TESTS=OFF
    cmake --build "$build" -j"$(nproc)"
fi

exe="$build/apps/$program/$program"
if [ ! -x "$exe" ]; then
    echo "The program '$program' is not built yet: its entry point does not exist in this version."
    exit 1
fi

# Without a session's runtime folder (as root, over ssh, in a container) Qt
# warns on every start: the program gets a private one of its own.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$PWD/$build/runtime-$(id -u)"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
fi

args=()
if [ "$program" = scenewright ]; then
    [ -f examples/example.map ] && args+=(--map examples/example.map)
    [ -f examples/example.sho ] && args+=(--show examples/example.sho)
fi

launch=("$exe")
if [ $headless -eq 1 ]; then
    echo "== No display (DISPLAY and WAYLAND_DISPLAY are unset): running on a virtual X display (xvfb-run)."
    launch=(xvfb-run -a -s "-screen 0 1280x1024x24" "$exe")
fi

if [ -n "$sim" ]; then
    # Simulator and program share one namespace; the simulator stops with the program.
    exec bash scripts/netns.sh sh -c '"$1" "$2" & sim=$!; sleep 1; shift 2; "$@"; status=$?; kill $sim; exit $status' \
        sh "$build/tests/pulsor-sim" "$sim" "${launch[@]}" "${args[@]}"
fi

if [ $network -eq 1 ]; then
    echo "== Running on this machine's real network."
    exec "${launch[@]}" "${args[@]}"
fi
exec bash scripts/netns.sh "${launch[@]}" "${args[@]}"
