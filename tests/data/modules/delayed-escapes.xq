module namespace de = "urn:escapes";

declare function de:words($text as xs:string) as xs:string* {
  tokenize($text, "\s+"), "a\""b", '\\'
};
