declare variable $x external;
$x
