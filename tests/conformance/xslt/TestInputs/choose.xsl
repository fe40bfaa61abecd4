<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xsl:template match="/"><ages><xsl:apply-templates select="//book"/></ages></xsl:template>
  <xsl:template match="book">
    <xsl:choose>
      <xsl:when test="@year &lt; 2000"><old ref="{@id}"/></xsl:when>
      <xsl:when test="@year &lt; 2010"><recent ref="{@id}"/></xsl:when>
      <xsl:otherwise><new ref="{@id}"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
