for $d in collection() return string-length(string($d))
