@<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="xhtml" indent=" yes " cdata-section-elements="a b:c" xmlns:b="urn:b"/>
<xsl:template match="a/b[@c]|d" mode="m #default" priority="1.5" as="xs:string*">
<p class="x{@y}{{z}}">Hi <xsl:value-of select="$v + 1" separator=", "/></p>
<xsl:apply-templates mode="#current" select="*"><xsl:with-param name="p" select="1" tunnel="yes"/></xsl:apply-templates>
</xsl:template>
</xsl:stylesheet>
