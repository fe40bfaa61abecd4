(: The open auctions, with how many bids each has and the last increase. :)
<auctions>
  {
    for $a in /site/open_auctions/open_auction
    let $item := /site/regions//item[@id = $a/itemref/@item]
    return
      <auction item="{$item/name}" bids="{count($a/bidder)}" current="{$a/current}">
        {$a/bidder[last()]/increase/text()}
      </auction>
  }
</auctions>
