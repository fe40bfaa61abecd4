<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xsl:template match="/"><r><xsl:apply-templates select="//book"/></r></xsl:template>
  <xsl:template match="book">plain </xsl:template>
  <xsl:template match="book[author = 'Ann']" priority="-1">low </xsl:template>
  <xsl:template match="library/book[@year &gt; 2010]">late </xsl:template>
</xsl:stylesheet>
