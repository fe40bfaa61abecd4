(:
 : The core module of the library, compiled into it as tables and each
 : function compiled on its first call. The grammar turns the range
 : expression "A to B" into a call of core:to(A, B).
 :
 : The range is produced block by block: the values from a to b are
 : a + 16 * block + step, where the blocks are themselves a range of
 : a sixteenth of the length and the steps a literal sequence. The
 : nesting of calls grows with the logarithm of the length only, so a
 : range of any length is read without deep recursion, and no call is
 : made per value.
 :
 : Keep the line of every declaration: errors inside a function report
 : this file's lines.
 :)

module namespace core = "http://vantor.invalid/core";

(: The range; empty when either end is empty. :)
declare function core:to($first as xs:integer?, $last as xs:integer?) as xs:decimal*
{
  if (empty($first) or empty($last)) then ()
  else core:to_helper($first, $last)
};

(: The integers from $first to $last, empty when $first is the greater. :)
declare function core:to_helper($first as xs:decimal, $last as xs:decimal) as xs:decimal*
{
  if ($first gt $last) then ()
  else if ($last - $first lt 16) then
    for $step in (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)
    where $step le $last - $first
    return $first + $step
  else
    let $blocks := ($last - $first + 1) idiv 16
    (: Bound once, the steps are not made anew for every block. :)
    let $steps := (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)
    return (
      for $block in core:to_helper(0, $blocks - 1)
      let $start := $first + $block * 16
      for $step in $steps
      return $start + $step,
      core:to_helper($first + $blocks * 16, $last)
    )
};
