<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xsl:template match="/"><xsl:call-template name="t"/></xsl:template>
  <xsl:template name="t"><xsl:param name="p" required="yes"/><xsl:value-of select="$p"/></xsl:template>
</xsl:stylesheet>
