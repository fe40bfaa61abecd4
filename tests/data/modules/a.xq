module namespace a = "urn:a";
declare variable $a:x := "a";
declare function a:f() { concat("f", $a:x) };
declare function a:twice($s as xs:string) { concat($s, $s) };
