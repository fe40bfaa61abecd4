import schema namespace s = "urn:test:s";
s:small("3") + 1
