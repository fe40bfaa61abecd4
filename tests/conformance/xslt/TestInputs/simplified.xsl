<html xsl:version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"><body><xsl:for-each select="//book"><p><xsl:value-of select="title"/></p></xsl:for-each></body></html>
