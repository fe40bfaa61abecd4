#!/usr/bin/env bash
# Sets up the machine, builds an optimised libvantor and installs it into ./out (or $1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-release
prefix=${1:-$root/out}

"$root/scripts/setup.sh"

export CCACHE_BASEDIR=$root
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"
cmake --install "$build" --prefix "$prefix"
echo "libvantor installed in $prefix"
