#!/usr/bin/env bash
# The concurrency test under ThreadSanitizer, in a build of its own (build-tsan):
# eight threads compile and run queries at once, and any data race fails it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTOR_TSAN_BUILD_DIR:-$root/build-tsan}
export CCACHE_BASEDIR=$root
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_TSAN=ON -DVANTOR_WERROR=ON \
  -DVANTOR_BUILD_TESTS=ON -DVANTOR_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)" --target vantor_concurrency_tests
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
  "$build/tests/simple-api/vantor_concurrency_tests"
