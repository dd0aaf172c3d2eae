def levels():
    return []
