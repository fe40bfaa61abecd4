(: A library whose functions cast to the types of a schema that only it imports. :)
module namespace s = "urn:schema-lib";
import schema namespace t = "urn:tiny" at "../schema/tiny.xsd";
declare function s:code($text as xs:string) { $text cast as t:code };
declare function s:castable($text as xs:string) as xs:boolean { $text castable as t:code };
declare function s:constant() as xs:boolean { "AB" castable as t:code };
