"from another query"
