<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xsl:template name="main"><r><xsl:analyze-string select="'2024-01-15 and 1999-12-31'" regex="([0-9]{{4}})-([0-9]{{2}})-([0-9]{{2}})"><xsl:matching-substring><d y="{regex-group(1)}" m="{regex-group(2)}"/></xsl:matching-substring><xsl:non-matching-substring><s><xsl:value-of select="."/></s></xsl:non-matching-substring></xsl:analyze-string></r></xsl:template>
</xsl:stylesheet>
