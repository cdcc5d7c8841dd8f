#!/usr/bin/env bash
# Installs what is missing, builds Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through ctest inside a
# private network namespace. Exits with ctest's status.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=build-test
cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DVT_SANITIZE=ON \
    -DVT_BUILD_TESTS=ON \
    -DVT_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j"$(nproc)"

set +e
bash scripts/netns.sh ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
status=$?
set -e
exit $status
