(: Who is on the site: each person's name and city, by name. :)
<people>
  {
    for $p in /site/people/person
    order by $p/name
    return <person city="{$p/address/city}">{$p/name/text()}</person>
  }
</people>
