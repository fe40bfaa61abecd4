@<xsl:transform version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:f="urn:f" xpath-default-namespace="urn:d" xml:space="preserve">
<xsl:function name="f:g" as="item()*" override="no">
  <xsl:param name="x" as="xs:integer" required="yes"/>
  <xsl:variable name="y" select="$x * 2"/>
  <xsl:choose>
    <xsl:when test="$y gt 2"><xsl:sequence select="$y"/></xsl:when>
    <xsl:otherwise><xsl:text> none </xsl:text></xsl:otherwise>
  </xsl:choose>
</xsl:function>
<xsl:template name="t"><xsl:call-template name="u"/><xsl:if test="1"><xsl:copy-of select="." copy-namespaces="no"/></xsl:if></xsl:template>
</xsl:transform>
