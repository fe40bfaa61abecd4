#!/usr/bin/env bash
# Runs the W3C XQuery Test Suite through vantor-xqts against tests/conformance/xqts-known-errors.xml.
# --update rewrites that file from this run instead of failing on a difference, keeping the comments
# that give an entry's reason. scripts/xquts.sh and scripts/xqftts.sh run the Update and Full-Text
# suites through this script, naming them in VANTOR_SUITE (xquts, xqftts). --store dom runs the suite
# on the DOM node store against the same known errors: a case the compact store passes must pass there too.
# The Update suite runs on the DOM store, which alone applies updates, and its known errors are
# that store's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTOR_TEST_BUILD_DIR:-$root/build-test}
name=${VANTOR_SUITE:-xqts}
label=$(echo "$name" | tr '[:lower:]' '[:upper:]')
catalog=${label}Catalog.xml
# Beside the repository, as CI lays it out (or beside a worktree's parent).
directory=VANTOR_${label}_DIR
suite=${!directory:-}
if [ -z "$suite" ]; then
  suite=$root/../shared/conformance/$name
  [ -f "$suite/$catalog" ] || [ ! -f "$root/../../shared/conformance/$name/$catalog" ] ||
    suite=$root/../../shared/conformance/$name
fi
known=$root/tests/conformance/$name-known-errors.xml

update=0
store=compact
if [ "$name" = xquts ]; then store=dom; fi
home_store=$store
args=()
previous=
for argument in "$@"; do
  if [ "$previous" = --store ]; then
    store=$argument
    previous=
    continue
  fi
  case $argument in
    --update) update=1 ;;
    --store) previous=--store ;;
    *) args+=("$argument") ;;
  esac
done
if [ "$store" != "$home_store" ] && [ "$update" -eq 1 ]; then
  echo "xqts.sh: the known errors are the $home_store store's; --update runs on it alone" >&2
  exit 2
fi

if [ ! -f "$suite/$catalog" ]; then
  echo "$label: no suite at $suite (set VANTOR_${label}_DIR to its directory); the conformance run is skipped"
  exit 0
fi

# The known errors are those of the sanitizer build that CI runs the suite in.
if [ ! -f "$build/CMakeCache.txt" ]; then
  "$root/scripts/setup.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVANTOR_SANITIZE=ON -DVANTOR_WERROR=ON -DVANTOR_BUILD_TESTS=ON -DVANTOR_BUILD_BENCH=ON
fi
export CCACHE_BASEDIR=$root
cmake --build "$build" --parallel "$(nproc)" --target vantor-xqts

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
suffix=
[ "$store" = "$home_store" ] || suffix=-$store
run=("$build/tools/xqts/vantor-xqts" "$suite/$catalog" --jobs "$(nproc)" --store "$store"
  --console-report "$build/$name-console$suffix.txt" --xml-report "$build/$name-report$suffix.xml" --summary)
echo "$label ($store store): the account of every failure goes to $build/$name-console$suffix.txt"

if [ "$update" -eq 0 ]; then
  exec "${run[@]}" --known-errors "$known" "${args[@]}"
fi
# Each entry that still fails keeps a comment giving its reason (design:, not-built:, fault:)
# and gets this run's account otherwise.
[ -f "$known" ] || echo "<errors/>" > "$known"
status=0
"${run[@]}" --update "$known" "${args[@]}" || status=$?
if [ "$status" -gt 1 ]; then exit "$status"; fi
echo "$label: $known rewritten with $(grep -c '<error ' "$known") known errors"
