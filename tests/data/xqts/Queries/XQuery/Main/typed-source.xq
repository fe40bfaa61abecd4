(: Only a validated document has IDs. :)
declare variable $input-context external;
string(fn:id("k2", $input-context))
