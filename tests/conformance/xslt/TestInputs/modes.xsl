<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xsl:template match="/"><r><toc><xsl:apply-templates select="//book" mode="toc"/></toc><xsl:apply-templates select="//book"/></r></xsl:template>
  <xsl:template match="book" mode="toc"><entry><xsl:value-of select="title"/></entry></xsl:template>
  <xsl:template match="book"><b><xsl:value-of select="@id"/></b></xsl:template>
</xsl:stylesheet>
