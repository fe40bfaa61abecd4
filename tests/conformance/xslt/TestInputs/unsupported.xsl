<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xsl:key name="k" match="book" use="@id"/>
  <xsl:template match="/"><xsl:sequence select="key('k', 'b1')"/></xsl:template>
</xsl:stylesheet>
