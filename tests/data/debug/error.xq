declare variable $z external;
for $i in (2, xs:integer($z))
return 10 idiv $i
