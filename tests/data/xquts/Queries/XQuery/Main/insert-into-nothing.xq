declare variable $input-context external;
insert node <c/> into $input-context//c
