#!/usr/bin/env bash
# Runs the W3C XQuery Update Facility Test Suite through vantor-xqts against
# tests/conformance/xquts-known-errors.xml on the DOM node store, each update case in a scratch
# directory of its own; the arguments are those of scripts/xqts.sh.
set -euo pipefail
VANTOR_SUITE=xquts exec "$(dirname "$0")/xqts.sh" "$@"
