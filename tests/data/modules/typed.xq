(: A library whose declarations name the types and declarations of a schema it imports. :)
module namespace t = "urn:typed";
import schema namespace s = "urn:tiny" at "../schema/tiny.xsd";
declare variable $t:code as s:code := s:code("AB");
declare variable $t:plain := 1;
declare function t:param($c as s:code) as xs:string { string($c) };
declare function t:result() as s:code { s:code("CD") };
declare function t:element($e as schema-element(s:price)?) as xs:integer { count($e) };
declare function t:attribute() as schema-attribute(s:global)? { () };
declare function t:complex($e as element(*, s:base)?) as xs:integer { count($e) };
declare function t:plain() as xs:integer { 2 };
