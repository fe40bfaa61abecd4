module namespace d = "urn:d";
import module namespace c = "urn:c" at "c.xq";
declare variable $d:y := $c:x;
