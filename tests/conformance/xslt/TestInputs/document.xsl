<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xsl:variable name="tree"><a><b>1</b><b>2</b></a></xsl:variable>
  <xsl:template name="main"><r count="{count($tree//b)}"><xsl:copy-of select="$tree/a/b[2]"/></r></xsl:template>
</xsl:stylesheet>
