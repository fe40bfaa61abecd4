insert node <a/> into $input-context
