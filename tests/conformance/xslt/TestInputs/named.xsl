<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xsl:template name="main"><r><xsl:call-template name="repeat"><xsl:with-param name="n" select="3"/></xsl:call-template></r></xsl:template>
  <xsl:template name="repeat">
    <xsl:param name="n" as="xs:integer"/>
    <xsl:param name="mark" select="'*'"/>
    <xsl:if test="$n gt 0"><xsl:value-of select="$mark"/><xsl:call-template name="repeat"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template></xsl:if>
  </xsl:template>
</xsl:stylesheet>
