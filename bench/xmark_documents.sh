# Sourced by the XMark scripts: find_xmark sets $xmark to the XMark directory
# (VANTOR_XMARK_DIR, or beside the repository as CI lays it out) or exits 2;
# xmark_document FACTOR prints the document's path, unpacking a gzipped one
# into a scratch directory, never beside the original.
find_xmark() {
  xmark=${VANTOR_XMARK_DIR:-}
  if [ -z "$xmark" ]; then
    for candidate in "$root/../shared/bench/xmark" "$root/../../shared/bench/xmark"; do
      if [ -f "$candidate/q1.xq" ]; then xmark=$(cd "$candidate" && pwd); break; fi
    done
  fi
  if [ -z "$xmark" ]; then
    echo "$(basename "$0"): no XMark directory; set VANTOR_XMARK_DIR" >&2
    exit 2
  fi
}

xmark_document() {
  local document=$xmark/auction-$1.xml
  local scratch=${TMPDIR:-/tmp}/vantor-xmark
  if [ ! -f "$document" ] && [ -f "$document.gz" ]; then
    mkdir -p "$scratch"
    if [ ! -f "$scratch/auction-$1.xml" ]; then
      gunzip -c "$document.gz" > "$scratch/auction-$1.xml.part"
      mv "$scratch/auction-$1.xml.part" "$scratch/auction-$1.xml"
    fi
    document=$scratch/auction-$1.xml
  fi
  echo "$document"
}
