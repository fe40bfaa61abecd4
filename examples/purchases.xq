(: What each buyer bought: closed auctions joined with the people and the items. :)
<purchases>
  {
    for $p in /site/people/person
    let $bought := /site/closed_auctions/closed_auction[buyer/@person = $p/@id]
    where $bought
    order by $p/name
    return
      <buyer name="{$p/name}" items="{count($bought)}">
        {
          for $a in $bought
          return <item price="{$a/price}">{/site/regions//item[@id = $a/itemref/@item]/name/text()}</item>
        }
      </buyer>
  }
</purchases>
