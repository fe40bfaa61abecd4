xs:integer("one")
