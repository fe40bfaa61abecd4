module namespace o = "urn:other";
declare function o:f() { 1 };
