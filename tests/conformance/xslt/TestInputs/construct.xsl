<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xsl:template name="main">
    <xsl:element name="out" namespace="urn:out">
      <xsl:attribute name="kind">made</xsl:attribute>
      <xsl:comment>note</xsl:comment>
      <xsl:processing-instruction name="pi">data</xsl:processing-instruction>
      <xsl:text>text</xsl:text>
    </xsl:element>
  </xsl:template>
</xsl:stylesheet>
