"""Draws the example image that the program opens at its first start.

Usage: draw_example_image.py <output.jpg>

A 640 x 480 scene in which the resize methods look different: a star of sharp spokes, a zone plate of
rising frequency, grids of one-pixel lines, thin strokes like small handwriting, smooth gradients, circles
and a landscape with straight diagonal edges. Written as a JPEG of 300 dots per inch.
"""

import math
import random
import sys

import numpy as np
from PIL import Image, ImageDraw

WIDTH, HEIGHT = 640, 480
RESOLUTION = 300
SUPERSAMPLING = 4
INK = (24, 26, 32)


def smooth(draw_shapes, size, background):
    """Shapes drawn at a larger size and reduced, for edges without stairs."""
    big = Image.new("RGB", (size[0] * SUPERSAMPLING, size[1] * SUPERSAMPLING), background)
    draw_shapes(ImageDraw.Draw(big), SUPERSAMPLING)
    return big.resize(size, Image.Resampling.BOX)


def siemens_star(side, spokes=36):
    def draw(d, s):
        c = side * s / 2
        for i in range(spokes):
            a0, a1 = 2 * math.pi * i / spokes, 2 * math.pi * (i + 0.5) / spokes
            d.polygon([(c, c), (c + c * math.cos(a0), c + c * math.sin(a0)),
                       (c + c * math.cos(a1), c + c * math.sin(a1))], fill=INK)
        d.ellipse([0, 0, side * s - 1, side * s - 1], outline=INK, width=s)

    return smooth(draw, (side, side), (250, 250, 250))


def zone_plate(side):
    centres = np.arange(side) - (side - 1) / 2
    xs, ys = np.meshgrid(centres, centres)
    # The phase grows with the square of the radius, so the rings get finer towards the corners, where they
    # reach one cycle in two pixels.
    k = math.pi / (side * math.sqrt(2))
    grey = 127.5 + 127.5 * np.cos(k * (xs * xs + ys * ys))
    return Image.fromarray(np.round(grey).astype(np.uint8), "L").convert("RGB")


def line_grids(width, height):
    image = Image.new("RGB", (width, height), (250, 250, 250))
    d = ImageDraw.Draw(image)
    half = width // 2
    # Square grids of one-pixel lines, every 3 and every 4 pixels.
    for x in range(0, half, 3):
        d.line([(x, 0), (x, height // 2 - 2)], fill=INK)
    for y in range(0, height // 2 - 1, 3):
        d.line([(0, y), (half - 2, y)], fill=INK)
    for x in range(half + 1, width, 4):
        d.line([(x, 0), (x, height // 2 - 2)], fill=(180, 30, 30))
    for y in range(0, height // 2 - 1, 4):
        d.line([(half + 1, y), (width, y)], fill=(30, 60, 170))
    # Hatching at 45 degrees and a fan of lines at shallow angles below.
    top = height // 2 + 2
    for offset in range(-height, half, 5):
        d.line([(offset, height), (offset + height // 2, top)], fill=INK)
    fan = Image.new("RGB", (width - half - 1, height - top), (250, 250, 250))
    fd = ImageDraw.Draw(fan)
    for i in range(0, 24):
        fd.line([(0, fan.height - 1), (fan.width, fan.height - 1 - i * fan.height / 12)], fill=INK)
    # The fan covers the hatching that ran into its side.
    image.paste(fan, (half + 1, top))
    return image


def gradients(width, height):
    xs = np.linspace(0.0, 1.0, width)
    bands = []
    # A rainbow of hues, a grey ramp and the three primaries from black.
    hue = np.stack([np.clip(np.abs((xs * 6 + shift) % 6 - 3) - 1, 0, 1) for shift in (0, 4, 2)], axis=-1)
    bands.append(hue)
    bands.append(np.stack([xs] * 3, axis=-1))
    for channel in range(3):
        ramp = np.zeros((width, 3))
        ramp[:, channel] = xs
        bands.append(ramp)
    band_height = height // len(bands)
    rows = [np.repeat(band[None, :, :], band_height, axis=0) for band in bands]
    pixels = np.concatenate(rows, axis=0)
    return Image.fromarray(np.round(pixels * 255).astype(np.uint8), "RGB")


def handwriting(width, height, seed=7):
    """Lines of small words in thin strokes, as text at a small size looks."""
    rng = random.Random(seed)

    def draw(d, s):
        line_height, x_height = 15, 6
        for baseline in range(12, height - 2, line_height):
            x = 4.0
            while x < width - 30:
                for _ in range(rng.randint(2, 7)):
                    tall = rng.random() < 0.3
                    top = baseline - (x_height * 1.8 if tall else x_height)
                    shape = rng.randrange(3)
                    if shape == 0:  # a stem
                        d.line([(x * s, top * s), (x * s, baseline * s)], fill=INK, width=s)
                    elif shape == 1:  # a bowl
                        d.ellipse([x * s, (baseline - x_height) * s, (x + 4) * s, baseline * s], outline=INK, width=s)
                        x += 2
                    else:  # an arch
                        d.arc([x * s, (baseline - x_height) * s, (x + 4) * s, (baseline + x_height) * s],
                              180, 360, fill=INK, width=s)
                        d.line([(x * s, (baseline - 1) * s), (x * s, baseline * s)], fill=INK, width=s)
                        d.line([((x + 4) * s, (baseline - 1) * s), ((x + 4) * s, baseline * s)], fill=INK, width=s)
                        x += 2
                    x += 3.5
                x += 6

    return smooth(draw, (width, height), (250, 248, 240))


def landscape(width, height):
    def draw(d, s):
        for y in range(height * s):
            t = y / (height * s)
            d.line([(0, y), (width * s, y)], fill=(int(70 + 140 * t), int(120 + 110 * t), int(200 + 45 * t)))
        d.ellipse([190 * s, 22 * s, 236 * s, 68 * s], fill=(255, 214, 80))
        d.polygon([(0, 150 * s), (70 * s, 60 * s), (120 * s, 120 * s), (170 * s, 70 * s), (width * s, 160 * s),
                   (width * s, height * s), (0, height * s)], fill=(86, 96, 120))
        d.polygon([(70 * s, 60 * s), (84 * s, 78 * s), (62 * s, 72 * s)], fill=(245, 245, 250))
        d.polygon([(170 * s, 70 * s), (186 * s, 88 * s), (160 * s, 84 * s)], fill=(245, 245, 250))
        d.rectangle([0, 160 * s, width * s, height * s], fill=(74, 140, 64))
        for i, colour in enumerate([(210, 40, 40), (240, 170, 30), (40, 120, 210), (150, 60, 170)]):
            cx, cy, r = 40 + i * 60, 190, 12 + i * 3
            d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=colour)
        for r in range(4, 30, 4):
            d.ellipse([(140 - r) * s, (120 - r) * s, (140 + r) * s, (120 + r) * s], outline=(255, 255, 255), width=s)

    return smooth(draw, (width, height), (0, 0, 0))


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    image = Image.new("RGB", (WIDTH, HEIGHT), (212, 214, 218))
    image.paste(siemens_star(200), (14, 14))
    image.paste(zone_plate(196), (226, 16))
    image.paste(line_grids(190, 196), (436, 16))
    image.paste(landscape(260, 232), (14, 232))
    image.paste(gradients(340, 110), (286, 232))
    image.paste(handwriting(340, 112), (286, 352))
    image.save(argv[1], "JPEG", quality=92, subsampling=0, dpi=(RESOLUTION, RESOLUTION))


if __name__ == "__main__":
    main(sys.argv)
