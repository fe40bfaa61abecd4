(: Items whose description mentions gold, with the region they are listed in. :)
for $i in /site/regions/*/item
where contains(string($i/description), "gold")
return <item region="{local-name($i/..)}">{$i/name/text()}</item>
