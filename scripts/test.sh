#!/usr/bin/env bash
# Sets up the machine, builds Vantor with AddressSanitizer and UBSan, and runs every test but the slow ones.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTOR_TEST_BUILD_DIR:-$root/build-test}

"$root/scripts/setup.sh"

export CCACHE_BASEDIR=$root
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVANTOR_SANITIZE=ON -DVANTOR_WERROR=ON -DVANTOR_BUILD_TESTS=ON -DVANTOR_BUILD_BENCH=ON
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" -LE slow
