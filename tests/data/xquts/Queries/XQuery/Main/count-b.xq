declare variable $input-context external;
count($input-context//b)
