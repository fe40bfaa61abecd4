module namespace g = "urn:g";
import module namespace a = "urn:a" at "a.xq";
declare function g:f() { concat("g", a:f()) };
