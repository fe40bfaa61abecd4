1 idiv 0
