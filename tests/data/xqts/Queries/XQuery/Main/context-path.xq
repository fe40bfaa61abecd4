string(.)
