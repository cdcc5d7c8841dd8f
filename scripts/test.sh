#!/usr/bin/env bash
# Installs what is missing, builds Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer (a compiler warning in the project's own code
# fails the build), and runs every test through ctest inside a private
# network namespace. Then it runs the tests that compare pictures once more
# with Qt's SIMD raster routines turned off: Qt picks those by CPU and their
# rounding differs from CPU to CPU, so a compare that holds only on this
# CPU's rounding fails here too, not first on another machine.
# Exits non-zero when either run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=build-test
cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DVT_SANITIZE=ON \
    -DVT_BUILD_TESTS=ON \
    -DVT_BUILD_BENCHMARKS=OFF \
    -DVT_WERROR=ON
cmake --build "$build" -j"$(nproc)"

# Every feature above x86-64's baseline (SSE2) that Qt 5.15 dispatches on.
plain_cpu="sse3 ssse3 fma sse4.1 sse4.2 movbe popcnt aes avx f16c rdrnd bmi hle avx2 bmi2 rtm"
plain_cpu+=" avx512f avx512dq rdseed avx512ifma avx512pf avx512er avx512cd sha avx512bw avx512vl"
plain_cpu+=" avx512vbmi avx512vbmi2 gfni vaes avx512vnni avx512bitalg avx512vpopcntdq avx5124nniw avx5124fmaps"

set +e
bash scripts/netns.sh ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
status=$?
echo "== The picture tests again, with Qt's SIMD raster routines turned off (QT_NO_CPU_FEATURE)."
QT_NO_CPU_FEATURE="$plain_cpu" bash scripts/netns.sh \
    ctest --test-dir "$build" -L picture --output-on-failure -j"$(nproc)"
plain_status=$?
set -e
if [ $status -eq 0 ]; then
    status=$plain_status
fi
exit $status
