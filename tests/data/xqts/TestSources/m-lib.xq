module namespace m = "urn:test:m";
declare function m:twice($x) { $x * 2 };
