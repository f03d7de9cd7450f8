#!/usr/bin/python3
"""Writes the quality harness's pictures as binary PPM files into a folder: a few camera photographs from
../shared/testdata/exif (decoded with Pillow) and two drawings made here, a line drawing and a flat-coloured
graphic with text. Sides are cut to multiples of 12 so that 2x, 3x and 4x reductions use every pixel."""

import math
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = pathlib.Path(__file__).resolve().parent.parent
PHOTOS = ["nikon-e950.jpg", "olympus-c960.jpg", "sanyo-vpcg250.jpg", "kodak-dc240.jpg"]


def cut_to_twelves(image):
    return image.crop((0, 0, image.width // 12 * 12, image.height // 12 * 12))


def line_drawing():
    image = Image.new("RGB", (600, 480), "white")
    draw = ImageDraw.Draw(image)
    for i in range(24):
        angle = i * math.pi / 24
        draw.line((300, 240, 300 + 220 * math.cos(angle), 240 - 220 * math.sin(angle)), fill="black", width=1)
    for r in range(20, 200, 30):
        draw.ellipse((80 - r // 4, 380 - r // 4, 80 + r // 4, 380 + r // 4), outline="black", width=2)
    for x in range(20, 580, 9):
        draw.line((x, 440, x + 40, 470), fill=(40, 40, 40), width=1)
    draw.rectangle((420, 300, 580, 420), outline="black", width=3)
    draw.text((430, 320), "Orvale 1:4", fill="black", font=font(16))
    return image


def font(size):
    try:
        return ImageFont.truetype("DejaVuSans.ttf", size)
    except OSError:
        return ImageFont.load_default()


def graphic():
    image = Image.new("RGB", (480, 360), (240, 236, 220))
    draw = ImageDraw.Draw(image)
    draw.rectangle((30, 30, 200, 150), fill=(200, 30, 40))
    draw.ellipse((220, 40, 440, 260), fill=(20, 90, 180))
    draw.polygon(((60, 330), (200, 180), (300, 330)), fill=(250, 200, 20))
    for i, size in enumerate((10, 14, 20)):
        draw.text((320, 270 + i * 28), "Text %d px" % size, fill="black", font=font(size))
    return image


def main():
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    pictures = {"line-drawing": line_drawing(), "graphic": graphic()}
    for name in PHOTOS:
        path = ROOT.parent / "shared" / "testdata" / "exif" / name
        if path.exists():
            pictures["photo-" + path.stem] = Image.open(path).convert("RGB")
    for stem, image in pictures.items():
        cut_to_twelves(image).save(folder / (stem + ".ppm"))
    print("\n".join(sorted(pictures)))


if __name__ == "__main__":
    main()
