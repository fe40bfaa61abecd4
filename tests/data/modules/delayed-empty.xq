module namespace e = "urn:e";
