#!/usr/bin/env bash
# The main job on a fresh machine: sets it up, builds an optimised Vantor
# with the vantor program into ./out, and runs a sample query of examples/
# over the sample auction document. Another query file may be named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
query=${1:-$root/examples/purchases.xq}

"$root/scripts/build.sh"
echo
echo "\$ out/bin/vantor -i examples/auction.xml ${query#"$root"/}"
"$root/out/bin/vantor" -i "$root/examples/auction.xml" "$query"
echo
