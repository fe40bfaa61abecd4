<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xsl:param name="min" select="0"/>
  <xsl:template match="/"><cheap><xsl:copy-of select="//book[number(price) lt number($min)]/title"/></cheap></xsl:template>
</xsl:stylesheet>
