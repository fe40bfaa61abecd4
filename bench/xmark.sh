#!/usr/bin/env bash
# The XMark workload through the vantor program: for each query on the 0.1
# and 1 documents, the whole-process time (median of 5) beside a bare
# Xerces-C SAX2 scan of the same document in the same run, their ratio, and
# the peak memory as a multiple of the document's size. Builds a Release
# tree first. VANTOR_XMARK_FACTORS, VANTOR_XMARK_QUERIES ("1 8 13"),
# VANTOR_XMARK_ROUNDS and VANTOR_XMARK_TIMEOUT (seconds a run may take)
# narrow it down.
# With --evaluation, each query instead runs with and without partial
# evaluation (and with it but without projection) on the largest document (factors "1 0.1" by default) that it
# finishes within the timeout (60 s by default), VANTOR_XMARK_REPEAT times
# in each process (default 1), see xmark_evaluation.py.
set -euo pipefail
evaluation=0
if [ "${1:-}" = "--evaluation" ]; then evaluation=1; fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTOR_BENCH_BUILD_DIR:-$root/build-bench}
if [ "$evaluation" = 1 ]; then
  factors=${VANTOR_XMARK_FACTORS:-"1 0.1"}
  timeout=${VANTOR_XMARK_TIMEOUT:-60}
else
  factors=${VANTOR_XMARK_FACTORS:-"0.1 1"}
  timeout=${VANTOR_XMARK_TIMEOUT:-300}
fi
rounds=${VANTOR_XMARK_ROUNDS:-5}

. "$root/bench/xmark_documents.sh"
find_xmark

"$root/scripts/setup.sh"
export CCACHE_BASEDIR=$root
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_TESTS=OFF -DVANTOR_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target vantor_program vantor_sax_scan >/dev/null

documents=()
for factor in $factors; do
  documents+=("$factor=$(xmark_document "$factor")")
done

only=$(echo "${VANTOR_XMARK_QUERIES:-}" | tr -s ' ' ',')
if [ "$evaluation" = 1 ]; then
  exec python3 "$root/bench/xmark_evaluation.py" --program "$build/tools/vantor" --queries "$xmark" \
    --rounds "$rounds" --timeout "$timeout" --repeat "${VANTOR_XMARK_REPEAT:-1}" --only "$only" "${documents[@]}"
fi
exec python3 "$root/bench/xmark_table.py" --program "$build/tools/vantor" --scan "$build/bench/vantor_sax_scan" \
  --queries "$xmark" --rounds "$rounds" --timeout "$timeout" --only "$only" "${documents[@]}"
