declare function local:fact($n) {
  if ($n le 1) then 1
  else $n * local:fact($n - 1)
};
(local:fact(4), "done")
