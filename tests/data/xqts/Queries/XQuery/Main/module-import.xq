import module namespace m = "urn:test:m";
m:twice(21)
