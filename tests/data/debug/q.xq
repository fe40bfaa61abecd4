for $x in (1, 2)
return
  <r x="{$x}">{ $x * 10 }</r>
