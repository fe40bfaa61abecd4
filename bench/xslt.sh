#!/usr/bin/env bash
# The identity transform (@*|node() with xsl:copy) through vantor --xslt on
# the XMark 0.1 and 1 documents, whole process, beside `vantor -i DOC -q .`
# on the same document (median of VANTOR_XSLT_ROUNDS runs, default 5): the
# ratio of the two at each factor and the time per node of the transform at
# factor 1 over that at 0.1. Then the compile time (parse and passes) of a
# generated stylesheet of 1,000 template rules. Builds a Release tree first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTOR_BENCH_BUILD_DIR:-$root/build-bench}
rounds=${VANTOR_XSLT_ROUNDS:-5}
. "$root/bench/xmark_documents.sh"
find_xmark

export CCACHE_BASEDIR=$root
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_TESTS=OFF -DVANTOR_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target vantor_program >/dev/null

documents=()
for factor in 0.1 1; do
  documents+=("$factor=$(xmark_document "$factor")")
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/identity.xsl" <<'XSL'
<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="@*|node()"><xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy></xsl:template>
</xsl:stylesheet>
XSL
# 1,000 rules in ten modes, each matching its own element name with a
# predicate, with a literal result element, an attribute value template and
# a value-of as its body. (Bodies that apply templates again are typed in
# a time that grows with the cube of the rules: see bench/README.md.)
{
  echo '<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">'
  for i in $(seq 1 1000); do
    echo "  <xsl:template match=\"e$i[@a = '$i'] | f$i\" mode=\"m$((i % 10))\"><r$i n=\"{position()}\"><xsl:value-of select=\"@a\"/></r$i></xsl:template>"
  done
  echo '</xsl:stylesheet>'
} > "$work/many.xsl"

exec python3 - "$build/tools/vantor" "$work" "$rounds" "${documents[@]}" <<'PY'
import statistics, subprocess, sys, time
program, work, rounds, documents = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]

def median_time(args):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        subprocess.run([program] + args, check=True, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return statistics.median(times)

def nodes(document):
    out = subprocess.run([program, "-i", document, "-q", "count(//node() | //@*)"], check=True,
                         capture_output=True, text=True).stdout
    return int(out.strip())

print(f"{'factor':>6} {'nodes':>10} {'-q . (s)':>10} {'identity (s)':>13} {'ratio':>6} {'ns/node':>8}")
per_node = {}
for entry in documents:
    factor, document = entry.split("=", 1)
    count = nodes(document)
    plain = median_time(["-i", document, "-q", "."])
    identity = median_time(["--xslt", "-i", document, f"{work}/identity.xsl"])
    per_node[factor] = identity / count
    print(f"{factor:>6} {count:>10} {plain:>10.3f} {identity:>13.3f} {identity / plain:>6.2f} {per_node[factor] * 1e9:>8.0f}")
print(f"per node, factor 1 over 0.1: {per_node['1'] / per_node['0.1']:.2f}")

compiles = []
for _ in range(rounds):
    err = subprocess.run([program, "--xslt", "--timing", "--plan", f"{work}/many.xsl"], check=True,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True).stderr
    ms = {line.split()[0]: float(line.split()[1]) for line in err.splitlines() if line.strip()}
    compiles.append((ms["parse"], ms["compile"]))
parse = statistics.median(c[0] for c in compiles)
compile_ = statistics.median(c[1] for c in compiles)
print(f"1,000-template stylesheet: parse {parse:.1f} ms, passes {compile_:.1f} ms, total {parse + compile_:.1f} ms")
PY
