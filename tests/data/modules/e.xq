module namespace e = "urn:e";
import module namespace f = "urn:f" at "f.xq";
declare function e:g() { f:h() };
