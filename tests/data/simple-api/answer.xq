(: A query read from a file. :)
6 * 7
