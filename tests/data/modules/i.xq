module namespace i = "urn:i";
import module namespace h = "urn:h" at "h.xq";
declare function i:f() { h:inc(xs:untypedAtomic("41")) };
