#!/usr/bin/env bash
# Runs the W3C XQuery and XPath Full Text Test Suite through vantor-xqts against
# tests/conformance/xqftts-known-errors.xml, its queries compiled with the Full-Text bit;
# the arguments are those of scripts/xqts.sh.
set -euo pipefail
VANTOR_SUITE=xqftts exec "$(dirname "$0")/xqts.sh" "$@"
