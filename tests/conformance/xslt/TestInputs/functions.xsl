<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:f="urn:f">
  <xsl:function name="f:initials" as="xs:string"><xsl:param name="names" as="xs:string*"/><xsl:sequence select="string-join(for $n in $names return substring($n, 1, 1), '')"/></xsl:function>
  <xsl:template match="/"><r><xsl:for-each select="//book"><i><xsl:value-of select="f:initials(author)"/></i></xsl:for-each></r></xsl:template>
</xsl:stylesheet>
