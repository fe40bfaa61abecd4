<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xsl:variable name="total" select="sum(//price)"/>
  <xsl:template match="/">
    <xsl:variable name="count" select="count(//book)"/>
    <stats total="{$total}" count="{$count}"><xsl:variable name="avg" select="$total div $count"/><avg><xsl:value-of select="round($avg * 100) div 100"/></avg></stats>
  </xsl:template>
</xsl:stylesheet>
