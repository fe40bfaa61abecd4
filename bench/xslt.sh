#!/usr/bin/env bash
# The identity transform (@*|node() with xsl:copy) through vantor --xslt on
# the XMark 0.1 and 1 documents (and 0.1 with a namespace declared on its
# root, where each copy looks up its in-scope bindings through every
# ancestor), whole process, beside `vantor -i DOC -q .`
# on the same document (median of VANTOR_XSLT_ROUNDS runs, default 5, the
# two commands alternating): the ratio of the two at each factor and the
# time per node of the transform at factor 1 over that at 0.1. Then the
# compile time (parse and passes) of generated stylesheets of 1,000 template
# rules: with small bodies, and with bodies that apply templates again
# (also at 2,000 and 4,000 rules, to show the growth). Builds a Release tree
# first.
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
sed '0,/<site>/s//<site xmlns:x="urn:x">/' "${documents[0]#*=}" > "$work/namespaced-0.1.xml"
documents+=("0.1ns=$work/namespaced-0.1.xml")
cat > "$work/identity.xsl" <<'XSL'
<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="@*|node()"><xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy></xsl:template>
</xsl:stylesheet>
XSL
# N rules in ten modes, each matching its own element name with a
# predicate, with a literal result element, an attribute value template and
# either a value-of or an apply-templates in the current mode as its body.
rules() {
  echo '<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">'
  for i in $(seq 1 "$1"); do
    echo "  <xsl:template match=\"e$i[@a = '$i'] | f$i\" mode=\"m$((i % 10))\"><r$i n=\"{position()}\">$2</r$i></xsl:template>"
  done
  echo '</xsl:stylesheet>'
}
rules 1000 '<xsl:value-of select="@a"/>' > "$work/many.xsl"
for count in 1000 2000 4000; do
  rules "$count" '<xsl:apply-templates mode="#current"/>' > "$work/applying-$count.xsl"
done

exec python3 - "$build/tools/vantor" "$work" "$rounds" "${documents[@]}" <<'PY'
import statistics, subprocess, sys, time
program, work, rounds, documents = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]

def run_time(args):
    start = time.perf_counter()
    subprocess.run([program] + args, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start

def median_times(first, second):
    # Alternating, so that both see the same load.
    times = ([], [])
    for _ in range(rounds):
        times[0].append(run_time(first))
        times[1].append(run_time(second))
    return statistics.median(times[0]), statistics.median(times[1])

def nodes(document):
    out = subprocess.run([program, "-i", document, "-q", "count(//node() | //@*)"], check=True,
                         capture_output=True, text=True).stdout
    return int(out.strip())

print(f"{'factor':>6} {'nodes':>10} {'-q . (s)':>10} {'identity (s)':>13} {'ratio':>6} {'ns/node':>8}")
per_node = {}
for entry in documents:
    factor, document = entry.split("=", 1)
    count = nodes(document)
    plain, identity = median_times(["-i", document, "-q", "."], ["--xslt", "-i", document, f"{work}/identity.xsl"])
    per_node[factor] = identity / count
    print(f"{factor:>6} {count:>10} {plain:>10.3f} {identity:>13.3f} {identity / plain:>6.2f} {per_node[factor] * 1e9:>8.0f}")
print(f"per node, factor 1 over 0.1: {per_node['1'] / per_node['0.1']:.2f}")

def compile_time(stylesheet, label):
    compiles = []
    for _ in range(rounds):
        err = subprocess.run([program, "--xslt", "--timing", "--plan", stylesheet], check=True,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True).stderr
        ms = {line.split()[0]: float(line.split()[1]) for line in err.splitlines() if line.strip()}
        compiles.append((ms["parse"], ms["compile"]))
    parse = statistics.median(c[0] for c in compiles)
    compile_ = statistics.median(c[1] for c in compiles)
    print(f"{label}: parse {parse:.1f} ms, passes {compile_:.1f} ms, total {parse + compile_:.1f} ms")

compile_time(f"{work}/many.xsl", "1,000 templates, small bodies")
for count in (1000, 2000, 4000):
    compile_time(f"{work}/applying-{count}.xsl", f"{count:,} templates applying templates")
PY
