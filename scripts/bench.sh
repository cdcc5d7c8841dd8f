#!/usr/bin/env bash
# Builds Release (-O2, no sanitizers) with the benchmarks and runs them all,
# or only those named: scripts/bench.sh bench_vtcolor
# Each runs in the private network namespace of scripts/netns.sh: the live
# play of bench_show_live and the output benchmarks send to loopback only.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=build-bench
cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DVT_SANITIZE=OFF \
    -DVT_BUILD_TESTS=OFF \
    -DVT_BUILD_BENCHMARKS=ON
cmake --build "$build" -j"$(nproc)"

if [ $# -gt 0 ]; then
    benches=("$@")
else
    benches=()
    # Only the programs: the build also leaves bench_*_autogen folders.
    for b in "$build"/benchmarks/bench_*; do
        if [ -f "$b" ] && [ -x "$b" ]; then
            benches+=("$(basename "$b")")
        fi
    done
fi

if [ ${#benches[@]} -eq 0 ]; then
    echo "No benchmarks are built yet."
    exit 0
fi

export QT_QPA_PLATFORM=offscreen
for b in "${benches[@]}"; do
    echo "== $b"
    bash scripts/netns.sh "$build/benchmarks/$b"
done
