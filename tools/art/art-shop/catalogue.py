"""The shop's sprites as drawn here: name -> ((width, height), origin, function returning the frames)."""
SPRITES = {}


def sprite_def(name, size, org):
    def deco(fn):
        SPRITES[name] = (size, org, fn)
        return fn
    return deco
