#!/usr/bin/env bash
# Sets up the machine, builds Vantor with AddressSanitizer and UBSan, runs every test but the slow ones,
# then the W3C XQuery, XQuery Update and Full-Text Test Suites against their known errors, XQTS on the compact
# and the DOM node store.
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

# One minute of each fuzzer (document bytes, query text, stylesheet bytes), built with clang in a directory of its own.
fuzz_build=${VANTOR_FUZZ_BUILD_DIR:-$root/build-fuzz}
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTOR_FUZZ=ON -DVANTOR_BUILD_TESTS=OFF
cmake --build "$fuzz_build" --parallel "$(nproc)" --target vantor_document_fuzzer vantor_query_fuzzer \
  vantor_stylesheet_fuzzer
corpus=$(mktemp -d)
queries=$(mktemp -d)
stylesheets=$(mktemp -d)
trap 'rm -rf "$corpus" "$queries" "$stylesheets"' EXIT
cp "$root"/fuzz/corpus/document/* "$corpus"/
# Xerces-C's known leak is suppressed by its stack, which needs full unwinding (fuzz/lsan-suppressions.txt).
LSAN_OPTIONS=suppressions=$root/fuzz/lsan-suppressions.txt ASAN_OPTIONS=fast_unwind_on_malloc=0:malloc_context_size=12 \
  "$fuzz_build/fuzz/vantor_document_fuzzer" -max_len=4096 -timeout=10 -max_total_time=60 \
  -artifact_prefix="$fuzz_build/" "$corpus"
python3 "$root/scripts/xqt_corpus.py" "$root/tests/queries" "$queries"
"$fuzz_build/fuzz/vantor_query_fuzzer" -max_len=2048 -timeout=10 -max_total_time=60 \
  -artifact_prefix="$fuzz_build/" "$queries"
cp "$root"/fuzz/corpus/stylesheet/* "$stylesheets"/
"$fuzz_build/fuzz/vantor_stylesheet_fuzzer" -max_len=4096 -timeout=10 -max_total_time=60 \
  -artifact_prefix="$fuzz_build/" "$stylesheets"

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" -LE slow

# The W3C XQuery Test Suite through the driver, failing on any case outside its known errors;
# a machine without the suite skips it with a message. Then the whole suite again on the DOM
# node store, against the same known errors.
"$root/scripts/xqts.sh"
"$root/scripts/xqts.sh" --store dom

# The W3C XQuery Update Facility Test Suite the same way on the DOM node store, which alone
# applies updates, each update case in a scratch directory.
"$root/scripts/xquts.sh"

# The W3C Full-Text Test Suite the same way, its queries compiled with the Full-Text bit.
"$root/scripts/xqftts.sh"
