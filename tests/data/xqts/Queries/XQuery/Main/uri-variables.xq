declare variable $input-context external;
declare variable $input-context2 external;
(for $d in collection($input-context) return string-length(string($d)), string(doc($input-context2)))
