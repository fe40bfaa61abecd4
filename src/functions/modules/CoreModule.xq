(:
 : The core module of the library, compiled into it as tables and each
 : function compiled on its first call. The grammar turns the range
 : expression "A to B" into a call of core:to(A, B).
 :
 : The values themselves come from the native vantor:range, which holds
 : only the next value and the last, so a range costs what is read of it.
 :
 : Keep the line of every declaration: errors inside a function report
 : this file's lines.
 :)

module namespace core = "http://vantor.invalid/core";

(: The range; empty when either end is empty. Each parameter is read once,
   so a call inlined into its caller leaves no bindings behind and the
   caller reads the native range directly. :)
declare function core:to($first as xs:integer?, $last as xs:integer?) as xs:decimal*
{
  vantor:range($first, $last)
};

(: The integers from $first to $last, empty when $first is the greater. The
   native range makes them one at a time as they are read and skips in one
   step, so no length is materialised. :)
declare function core:to_helper($first as xs:decimal, $last as xs:decimal) as xs:decimal*
{
  vantor:range($first, $last)
};
