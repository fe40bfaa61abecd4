module namespace f = "urn:f";
import module namespace e = "urn:e" at "e.xq";
declare function f:h() { "h" };
declare function f:back() { e:g() };
