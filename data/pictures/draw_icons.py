"""Draws the program's desktop icon, the about box's emblem, at the sizes desktops look for.

Usage: draw_icons.py OUTPUT_FOLDER
Writes OUTPUT_FOLDER/<size>x<size>/apps/orvale.png for each size.
"""
import sys
from pathlib import Path

from PIL import Image

import vector_pictures

SIZES = (32, 48, 64, 128)


def main():
    output = Path(sys.argv[1])
    emblem = vector_pictures.about_logo()
    for size in SIZES:
        folder = output / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        icon = emblem if emblem.width == size else emblem.resize((size, size), Image.Resampling.LANCZOS)
        icon.save(folder / "orvale.png")


if __name__ == "__main__":
    main()
