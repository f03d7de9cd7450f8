#!/usr/bin/python3
"""make_pillow_gifs.py FOLDER: writes GIF files made by Pillow into FOLDER, for the GIF reader's tests.
None has transparency, so that Pillow's RGBA decoding of them is opaque."""
import os
import random
import sys

from PIL import Image


def paletted(width, height, colours, pixel):
    image = Image.new("P", (width, height))
    image.putpalette([(i * c + 11) % 256 for i in range(colours) for c in (83, 151, 39)])
    image.putdata([pixel(x, y) % colours for y in range(height) for x in range(width)])
    return image


def make_gifs(folder):
    noise = random.Random(4)
    files = {
        "noise256.gif": (paletted(97, 61, 256, lambda x, y: noise.randrange(256)), {}),
        "noise16_interlaced.gif": (paletted(45, 37, 16, lambda x, y: noise.randrange(16)), {"interlace": True}),
        "two_colours.gif": (paletted(17, 9, 2, lambda x, y: (x * y) // 3), {}),
        "flat.gif": (paletted(300, 200, 4, lambda x, y: 2), {}),
        "bands.gif": (paletted(250, 40, 64, lambda x, y: x // 4), {"interlace": False}),
        "grey.gif": (Image.linear_gradient("L").resize((40, 30)), {}),
        "quantized_rgb.gif": (Image.radial_gradient("L").resize((64, 48)).convert("RGB"), {}),
        "optimized.gif": (paletted(23, 19, 256, lambda x, y: (x + y) % 5 * 40), {"optimize": True}),
        "one_pixel.gif": (paletted(1, 1, 2, lambda x, y: 1), {}),
    }
    for name, (image, options) in files.items():
        image.save(os.path.join(folder, name), **options)
    frames = [paletted(30, 20, 8, lambda x, y, k=k: x + y * k) for k in range(1, 4)]
    frames[0].save(os.path.join(folder, "animated.gif"), save_all=True, append_images=frames[1:],
                   duration=40, loop=0)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    make_gifs(argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
