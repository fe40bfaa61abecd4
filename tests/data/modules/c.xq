module namespace c = "urn:c";
import module namespace d = "urn:d" at "d.xq";
declare variable $c:x := $d:y;
