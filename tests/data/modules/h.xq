module namespace h = "urn:h";
declare function h:inc($x as xs:integer) as xs:integer { $x + 1 };
