"""The 16 x 16 pictures drawn pixel by pixel in the text files of pixel_art/.

A file holds comment lines starting with '#' and then one line of characters per row of pixels; each
character names a colour of COLOURS. '.' is magenta (255, 0, 255), which the program makes transparent.
"""

from pathlib import Path

from PIL import Image

MAGENTA = (255, 0, 255)

COLOURS = {
    ".": MAGENTA,
    "K": (40, 40, 44),     # outlines and strokes
    "W": (255, 255, 255),  # the inside of the hands
    "M": (128, 128, 134),  # the mirror axes
    "B": (34, 96, 196),    # shapes and arrows
    "b": (170, 202, 242),  # light fills
}

SIDE = 16


def read_pixel_art(path: Path) -> Image.Image:
    """The picture of one file as an RGB image; fails on a row of the wrong length or an unknown colour."""
    rows = [line for line in path.read_text(encoding="ascii").splitlines() if not line.startswith("#")]
    if len(rows) != SIDE:
        raise ValueError(f"{path}: {len(rows)} rows instead of {SIDE}")
    image = Image.new("RGB", (SIDE, SIDE))
    for y, row in enumerate(rows):
        if len(row) != SIDE:
            raise ValueError(f"{path}:{y + 1}: {len(row)} pixels instead of {SIDE}")
        for x, name in enumerate(row):
            if name not in COLOURS:
                raise ValueError(f"{path}:{y + 1}: unknown colour '{name}'")
            image.putpixel((x, y), COLOURS[name])
    return image
