$input-context//a
