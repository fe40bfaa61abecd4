<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xsl:template match="/"><titles><xsl:for-each select="//title"><t n="{position()}"><xsl:value-of select="."/></t></xsl:for-each></titles></xsl:template>
</xsl:stylesheet>
