(:
 : Functions of the Functions and Operators library written in XQuery,
 : compiled into the library as tables and each compiled on its first call.
 :
 : No body recurses once per item: sequences are walked by positional
 : FLWOR expressions, and what must combine every item (the folds)
 : combines small groups of neighbours and calls itself on the much shorter result, so the nesting
 : grows with the logarithm of the length only. An item at a position is read
 : as head(vantor:drop($sequence, $position - 1)), which a bound sequence
 : answers without reading what comes before; vantor:drop and vantor:take of
 : a bound sequence share its items rather than copying them.
 :
 : Keep the line of every declaration: errors inside a function report
 : this file's lines.
 :)

module namespace fn = "http://www.w3.org/2005/xpath-functions";

declare function data($arg as item()*) as xs:anyAtomicType*
{
  $arg
};

declare function string-join($arg1 as xs:string*) as xs:string
{
  string-join($arg1, "")
};

(: Appended into one buffer in one native pass. :)
declare function string-join($arg1 as xs:string*, $arg2 as xs:string) as xs:string
{
  vantor:string-join($arg1, $arg2)
};

declare function substring-before($arg1 as xs:string?, $arg2 as xs:string?) as xs:string
{
  substring-before($arg1, $arg2, default-collation())
};

declare function substring-before($arg1 as xs:string?, $arg2 as xs:string?, $collation as xs:string) as xs:string
{
  let $string := string($arg1), $search := string($arg2)
  let $position := string-index-of($string, $search, $collation, 1,
                                   string-length($string) + 1 - string-length($search), string-length($search))
  return if ($position eq 0) then "" else substring($string, 1, $position - 1)
};

declare function substring-after($arg1 as xs:string?, $arg2 as xs:string?) as xs:string
{
  substring-after($arg1, $arg2, default-collation())
};

declare function substring-after($arg1 as xs:string?, $arg2 as xs:string?, $collation as xs:string) as xs:string
{
  let $string := string($arg1), $search := string($arg2)
  let $length := string-length($search)
  let $position := string-index-of($string, $search, $collation, 1, string-length($string) + 1 - $length, $length)
  return if ($position eq 0) then "" else substring($string, $position + $length)
};

(: The first position from $first to $last where $search, $length long,
   stands in $string under the collation; 0 when there is none. :)
declare private function string-index-of($string as xs:string, $search as xs:string, $collation as xs:string,
  $first as xs:integer, $last as xs:integer, $length as xs:integer) as xs:integer
{
  let $found := head(
    for $position in $first to $last
    where compare(substring($string, $position, $length), $search, $collation) eq 0
    return $position)
  return if (empty($found)) then 0 else $found
};

declare function codepoint-equal($comparand1 as xs:string?, $comparand2 as xs:string?) as xs:boolean?
{
  if (empty($comparand1) or empty($comparand2)) then ()
  else compare($comparand1, $comparand2, "http://www.w3.org/2005/xpath-functions/collation/codepoint") eq 0
};

declare function translate($arg as xs:string?, $mapString as xs:string, $transString as xs:string) as xs:string
{
  let $map := string-to-codepoints($mapString), $translation := string-to-codepoints($transString)
  return codepoints-to-string(
    for $codepoint in string-to-codepoints($arg)
    let $index := head(index-of($map, $codepoint))
    return if (empty($index)) then $codepoint else head(vantor:drop($translation, $index - 1)))
};

(: The bytes of the codepoint's UTF-8 form. :)
declare private function codepoint-in-utf8($codepoint as xs:integer) as xs:integer*
{
  if ($codepoint lt 128) then $codepoint
  else if ($codepoint lt 2048) then (192 + $codepoint idiv 64, 128 + $codepoint mod 64)
  else if ($codepoint lt 65536) then
    (224 + $codepoint idiv 4096, 128 + ($codepoint idiv 64) mod 64, 128 + $codepoint mod 64)
  else
    (240 + $codepoint idiv 262144, 128 + ($codepoint idiv 4096) mod 64, 128 + ($codepoint idiv 64) mod 64,
     128 + $codepoint mod 64)
};

(: "%" and two upper-case hexadecimal digits for each UTF-8 byte. :)
declare private function percent-encode($codepoint as xs:integer) as xs:string
{
  string-join(
    for $byte in codepoint-in-utf8($codepoint)
    return concat("%", substring("0123456789ABCDEF", $byte idiv 16 + 1, 1),
                  substring("0123456789ABCDEF", $byte mod 16 + 1, 1)),
    "")
};

declare function encode-for-uri($uri-part as xs:string?) as xs:string
{
  string-join(
    for $codepoint in string-to-codepoints($uri-part)
    return
      if (($codepoint ge 65 and $codepoint le 90) or ($codepoint ge 97 and $codepoint le 122) or
          ($codepoint ge 48 and $codepoint le 57) or $codepoint = (45, 95, 46, 126))
      then codepoints-to-string($codepoint)
      else percent-encode($codepoint),
    "")
};

declare function iri-to-uri($iri as xs:string?) as xs:string
{
  string-join(
    for $codepoint in string-to-codepoints($iri)
    return
      if ($codepoint lt 32 or $codepoint gt 126 or $codepoint = (60, 62, 34, 32, 123, 125, 124, 92, 94, 96))
      then percent-encode($codepoint)
      else codepoints-to-string($codepoint),
    "")
};

declare function escape-html-uri($uri as xs:string?) as xs:string
{
  string-join(
    for $codepoint in string-to-codepoints($uri)
    return
      if ($codepoint lt 32 or $codepoint gt 126) then percent-encode($codepoint)
      else codepoints-to-string($codepoint),
    "")
};

declare function resolve-QName($qname as xs:string?, $element as element()) as xs:QName?
{
  if (empty($qname)) then ()
  else
    (: Building the name with a stand-in URI checks its lexical form before any lookup. :)
    let $prefix := prefix-from-QName(QName("http://vantor.invalid/placeholder", $qname))
    let $uri := namespace-uri-for-prefix($prefix, $element)
    return
      if (empty($prefix) or exists($uri)) then QName($uri, $qname)
      else error(QName("http://www.w3.org/2005/xqt-errors", "err:FONS0004"),
                 concat("No namespace found for prefix: &quot;", $prefix, "&quot;"))
};

declare function namespace-uri-for-prefix($prefix as xs:string?, $element as element()) as xs:anyURI?
{
  let $name := if (empty($prefix)) then "" else $prefix
  let $uri := for $namespace in vantor:namespace-nodes($element)
              where name($namespace) eq $name
              return xs:anyURI(string($namespace))
  (: Without a default namespace the unnamed one is the zero-length URI, not absent. :)
  return if (empty($uri) and $name eq "") then xs:anyURI("") else $uri
};

declare function in-scope-prefixes($element as element()) as xs:string*
{
  for $namespace in vantor:namespace-nodes($element)
  return name($namespace)
};

declare function true() as xs:boolean
{
  xs:boolean("1")
};

declare function false() as xs:boolean
{
  xs:boolean("0")
};

declare function boolean($arg as item()*) as xs:boolean
{
  $arg and true()
};

declare function exists($arg as item()*) as xs:boolean
{
  not(empty($arg))
};

declare function zero-or-one($arg as item()*) as item()?
{
  if (empty(tail($arg))) then $arg
  else error(QName("http://www.w3.org/2005/xqt-errors", "err:FORG0003"), "Sequence contains more then one item")
};

declare function one-or-more($arg as item()*) as item()+
{
  if (empty($arg)) then error(QName("http://www.w3.org/2005/xqt-errors", "err:FORG0004"), "Sequence is empty")
  else $arg
};

declare function exactly-one($arg as item()*) as item()
{
  if (empty($arg)) then error(QName("http://www.w3.org/2005/xqt-errors", "err:FORG0005"), "Sequence is empty")
  else if (empty(tail($arg))) then $arg
  else error(QName("http://www.w3.org/2005/xqt-errors", "err:FORG0005"), "Sequence contains more then one item")
};

declare function index-of($seqParam as xs:anyAtomicType*, $srchParam as xs:anyAtomicType) as xs:integer*
{
  index-of($seqParam, $srchParam, default-collation())
};

declare function index-of($seqParam as xs:anyAtomicType*, $srchParam as xs:anyAtomicType,
  $collation as xs:string) as xs:integer*
{
  if ($srchParam ne $srchParam) then ()
  else
    for $item at $position in $seqParam
    where index-of-helper($item, $srchParam, $collation)
    return $position
};

(: Whether the two values are one distinct value under the collation. :)
declare private function index-of-helper($item as xs:anyAtomicType, $search as xs:anyAtomicType,
  $collation as xs:string) as xs:boolean
{
  count(distinct-values(($item, $search), $collation)) eq 1
};

declare function insert-before($target as item()*, $position as xs:integer, $inserts as item()*) as item()*
{
  if ($position le 1 or empty($inserts)) then ($inserts, $target)
  else (
    for $item at $index in $target where $index lt $position return $item,
    $inserts,
    vantor:drop($target, $position - 1))
};

declare function remove($target as item()*, $position as xs:integer) as item()*
{
  for $item at $index in $target
  where $index ne $position
  return $item
};

declare function reverse($arg as item()*) as item()*
{
  for $item at $position in $arg
  order by $position descending
  return $item
};

declare function subsequence($sourceSeq as item()*, $startingLoc as xs:double) as item()*
{
  let $start := round($startingLoc)
  return
    if ($start ne $start) then ()
    else if ($start lt 1) then $sourceSeq
    else vantor:drop($sourceSeq, $start - 1)
};

declare function subsequence($sourceSeq as item()*, $startingLoc as xs:double, $length as xs:double) as item()*
{
  let $start := round($startingLoc)
  return
    if ($start lt 1) then take($sourceSeq, round($length) + $start - 1)
    else take(vantor:drop($sourceSeq, $start - 1), round($length))
};

(: The first $count items, read in place. :)
declare private function take($sequence as item()*, $count as xs:double) as item()*
{
  vantor:take($sequence, $count)
};

declare function deep-equal($parameter1 as item()*, $parameter2 as item()*) as xs:boolean
{
  deep-equal($parameter1, $parameter2, default-collation())
};

(: Items are compared at the same positions; the first pair that differs
   ends the walk, and only then do the lengths count. :)
declare function deep-equal($parameter1 as item()*, $parameter2 as item()*, $collation as xs:string) as xs:boolean
{
  empty(
    for $item at $position in $parameter1
    let $other := head(vantor:drop($parameter2, $position - 1))
    where
      if (empty($other)) then true()
      else if ($item instance of xs:anyAtomicType and $other instance of xs:anyAtomicType) then
        count(distinct-values(($item, $other), $collation)) ne 1
      else if ($item instance of node() and $other instance of node()) then
        not(deep-equal-nodes($item, $other, $collation))
      else if (($item instance of xs:anyAtomicType or $item instance of node())
               and ($other instance of xs:anyAtomicType or $other instance of node())) then true()
      else deep-equal-error()
    return 1)
  and count($parameter1) eq count($parameter2)
};

declare private function deep-equal-error() as xs:boolean
{
  error(QName("http://www.w3.org/2005/xqt-errors", "err:FOTY0015"), "An argument to fn:deep-equal() contains a function item")
};

(: Nodes of the same kind with equal names, attributes and content. Only
   the depth of the trees nests calls. :)
declare private function deep-equal-nodes($node1 as node(), $node2 as node(), $collation as xs:string) as xs:boolean
{
  if ($node1 instance of document-node()) then
    $node2 instance of document-node()
    and deep-equal($node1/(*|text()), $node2/(*|text()), $collation)
  else if ($node1 instance of element()) then
    $node2 instance of element()
    and node-name($node1) eq node-name($node2)
    and count($node1/@*) eq count($node2/@*)
    and (every $attribute in $node1/@* satisfies
           some $match in $node2/@* satisfies deep-equal-nodes($attribute, $match, $collation))
    and (if (exists(($node1, $node2)/*)) then deep-equal($node1/(*|text()), $node2/(*|text()), $collation)
         else
           (: Untyped and mixed content type as untypedAtomic: their text
              nodes count one by one, so a comment splitting one matters. :)
           let $value1 := data($node1)
           let $value2 := data($node2)
           return
             if (every $value in ($value1, $value2) satisfies $value instance of xs:untypedAtomic)
             then deep-equal($node1/text(), $node2/text(), $collation)
             else deep-equal($value1, $value2, $collation))
  else if ($node1 instance of attribute()) then
    $node2 instance of attribute()
    and node-name($node1) eq node-name($node2)
    and deep-equal(data($node1), data($node2), $collation)
  else if ($node1 instance of processing-instruction()) then
    $node2 instance of processing-instruction()
    and node-name($node1) eq node-name($node2)
    and string($node1) eq string($node2)
  else if ($node1 instance of text() or $node1 instance of comment()) then
    ($node2 instance of text() or $node2 instance of comment())
    and ($node1 instance of text()) eq ($node2 instance of text())
    and count(distinct-values((string($node1), string($node2)), $collation)) eq 1
  else
    $node2 instance of namespace-node()
    and deep-equal(node-name($node1), node-name($node2))
    and codepoint-equal(string($node1), string($node2))
};

(: Summed and counted in one native pass, so the items are read once. :)
declare function avg($arg as xs:anyAtomicType*) as xs:anyAtomicType?
{
  vantor:avg($arg)
};

declare function sum($arg as xs:anyAtomicType*) as xs:anyAtomicType
{
  sum($arg, 0)
};

(: Dispatched on the first item and added in order in one native pass that
   keeps nothing but the sum, so a sequence of any length is summed in
   constant memory. :)
declare function sum($arg as xs:anyAtomicType*, $zero as xs:anyAtomicType?) as xs:anyAtomicType?
{
  vantor:sum($arg, $zero)
};

(: $sum plus the items, untyped ones as xs:double; the first NaN is the result. :)
declare private function numeric-sum($arg as xs:anyAtomicType*, $sum as xs:anyAtomicType) as xs:anyAtomicType
{
  vantor:sum(($sum, $arg), ())
};

(: $sum plus the items, each an xs:yearMonthDuration. :)
declare private function yearMonthDuration-sum($arg as xs:anyAtomicType*, $sum as xs:yearMonthDuration)
  as xs:yearMonthDuration
{
  vantor:sum(($sum, $arg), ())
};

(: $sum plus the items, each an xs:dayTimeDuration. :)
declare private function dayTimeDuration-sum($arg as xs:anyAtomicType*, $sum as xs:dayTimeDuration)
  as xs:dayTimeDuration
{
  vantor:sum(($sum, $arg), ())
};

declare function max($arg as xs:anyAtomicType*) as xs:anyAtomicType?
{
  max($arg, default-collation())
};

(: Compared in one native pass that keeps nothing but the candidates, so a
   sequence of any length is read in constant memory. :)
declare function max($arg as xs:anyAtomicType*, $collation as xs:string) as xs:anyAtomicType?
{
  vantor:max($arg, $collation)
};

declare function min($arg as xs:anyAtomicType*) as xs:anyAtomicType?
{
  min($arg, default-collation())
};

(: Compared in one native pass that keeps nothing but the candidates, so a
   sequence of any length is read in constant memory. :)
declare function min($arg as xs:anyAtomicType*, $collation as xs:string) as xs:anyAtomicType?
{
  vantor:min($arg, $collation)
};

declare function map($f as function(item()) as item()*, $seq as item()*) as item()*
{
  for $item in $seq return $f($item)
};

declare function filter($f as function(item()) as xs:boolean, $seq as item()*) as item()*
{
  for $item in $seq where $f($item) return $item
};

(: The first half is folded into the zero of the second, so the nesting
   grows with the logarithm of the length. The halves are views of the
   caller's items and their lengths are handed down, so no level copies or
   counts its input again. Arguments are bound lazily: the fold of the first
   half is counted before it is handed on, or reading the result would
   unwind one pending call per item. :)
declare function fold-left($f as function(item()*, item()) as item()*, $zero as item()*, $seq as item()*) as item()*
{
  fold-left-part($f, $zero, $seq, count($seq))
};

(: fold-left over the first $count items of $seq; up to eight are folded by
   nested calls, which costs less than halving down to single items. :)
declare private function fold-left-part($f as function(*), $zero as item()*, $seq as item()*, $count as xs:integer)
  as item()*
{
  if ($count gt 8) then
    let $half := $count idiv 2
    let $left := fold-left-part($f, $zero, vantor:take($seq, $half), $half)
    return
      if (count($left) ge 0) then fold-left-part($f, $left, vantor:drop($seq, $half), $count - $half)
      else ()
  else if ($count eq 0) then $zero
  else
    let $r1 := $f($zero, head($seq)) return if ($count eq 1) then $r1 else
    let $r2 := $f($r1, head(vantor:drop($seq, 1))) return if ($count eq 2) then $r2 else
    let $r3 := $f($r2, head(vantor:drop($seq, 2))) return if ($count eq 3) then $r3 else
    let $r4 := $f($r3, head(vantor:drop($seq, 3))) return if ($count eq 4) then $r4 else
    let $r5 := $f($r4, head(vantor:drop($seq, 4))) return if ($count eq 5) then $r5 else
    let $r6 := $f($r5, head(vantor:drop($seq, 5))) return if ($count eq 6) then $r6 else
    let $r7 := $f($r6, head(vantor:drop($seq, 6))) return if ($count eq 7) then $r7 else
    $f($r7, head(vantor:drop($seq, 7)))
};

(: As fold-left, from the second half to the first. :)
declare function fold-right($f as function(item(), item()*) as item()*, $zero as item()*, $seq as item()*) as item()*
{
  fold-right-part($f, $zero, $seq, count($seq))
};

(: fold-right over the first $count items of $seq, as fold-left-part. :)
declare private function fold-right-part($f as function(*), $zero as item()*, $seq as item()*, $count as xs:integer)
  as item()*
{
  if ($count gt 8) then
    let $half := $count idiv 2
    let $right := fold-right-part($f, $zero, vantor:drop($seq, $half), $count - $half)
    return
      if (count($right) ge 0) then fold-right-part($f, $right, vantor:take($seq, $half), $half)
      else ()
  else if ($count eq 0) then $zero
  else
    let $r1 := $f(head(vantor:drop($seq, $count - 1)), $zero) return if ($count eq 1) then $r1 else
    let $r2 := $f(head(vantor:drop($seq, $count - 2)), $r1) return if ($count eq 2) then $r2 else
    let $r3 := $f(head(vantor:drop($seq, $count - 3)), $r2) return if ($count eq 3) then $r3 else
    let $r4 := $f(head(vantor:drop($seq, $count - 4)), $r3) return if ($count eq 4) then $r4 else
    let $r5 := $f(head(vantor:drop($seq, $count - 5)), $r4) return if ($count eq 5) then $r5 else
    let $r6 := $f(head(vantor:drop($seq, $count - 6)), $r5) return if ($count eq 6) then $r6 else
    let $r7 := $f(head(vantor:drop($seq, $count - 7)), $r6) return if ($count eq 7) then $r7 else
    $f(head($seq), $r7)
};

declare function map-pairs($f as function(item(), item()) as item()*, $seq1 as item()*, $seq2 as item()*) as item()*
{
  for $item at $position in $seq1
  let $other := head(vantor:drop($seq2, $position - 1))
  where exists($other)
  return $f($item, $other)
};
