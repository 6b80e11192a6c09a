def build(r, anims):
    pass
