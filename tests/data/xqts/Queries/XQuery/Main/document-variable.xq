declare variable $input-context external;
string($input-context)
