#!/usr/bin/python3
"""Writes the seed corpora of the image-reader fuzz targets: small valid files, made with Pillow, plus a few
hand-made variants Pillow does not write (RLE BMPs, a GIF with a local colour table)."""
import io
import os
import struct
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def gradient(mode, width, height, colours=16):
    if mode == "P":
        # A palette of exactly `colours` entries, so that the files carry small colour tables.
        image = Image.new("P", (width, height))
        image.putpalette([(i * c) % 256 for i in range(colours) for c in (71, 29, 113)])
        image.putdata([(x + 2 * y) % colours for y in range(height) for x in range(width)])
        return image
    image = Image.new("RGB", (width, height))
    image.putdata([((x * 37) % 256, (y * 53) % 256, ((x + y) * 19) % 256)
                   for y in range(height) for x in range(width)])
    return image.convert(mode)


def save(folder, name, image, **options):
    path = os.path.join(HERE, "corpus", folder, name)
    image.save(path, **options)


def write(folder, name, data):
    with open(os.path.join(HERE, "corpus", folder, name), "wb") as out:
        out.write(data)


def gif_seeds():
    save("gif", "palette16.gif", gradient("P", 8, 8, 16))
    save("gif", "two_colours.gif", gradient("P", 13, 5, 2))
    save("gif", "interlaced.gif", gradient("P", 12, 10, 64), interlace=True)
    save("gif", "grey.gif", gradient("L", 9, 7))
    frames = [gradient("P", 6, 6, 8), gradient("P", 6, 6, 4).rotate(90)]
    save("gif", "animated.gif", frames[0], save_all=True, append_images=frames[1:], duration=50, loop=0,
         transparency=1)
    # The first image with a local colour table instead of a global one.
    data = io.BytesIO()
    gradient("P", 7, 3, 4).save(data, "GIF")
    gif = bytearray(data.getvalue())
    flags = gif[10]
    table_bytes = (2 << (flags & 7)) * 3
    table = gif[13:13 + table_bytes]
    rest = gif[13 + table_bytes:]
    image_at = rest.index(b"\x2c")
    descriptor = rest[image_at:image_at + 10]
    descriptor[9] = 0x80 | (flags & 7)
    local = gif[:10] + bytes([flags & 0x70, gif[11], gif[12]]) + rest[:image_at] + descriptor + table \
        + rest[image_at + 10:]
    write("gif", "local_table.gif", bytes(local))


def bmp_rle(bits, width, height, rows):
    """A bottom-up RLE BMP (compression 1 for 8 bits, 2 for 4 bits) from encoded rows, bottom row first."""
    data = b"".join(rows) + b"\x00\x01"
    colours = 8  # fewer than 2^bits: the header's "colours used" says so
    palette = b"".join(struct.pack("<BBBB", (i * 40) % 256, (i * 90) % 256, (i * 17) % 256, 0)
                       for i in range(colours))
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 1 if bits == 8 else 2, len(data),
                       2835, 2835, colours, 0)
    return struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset) + info + palette + data


def bmp_seeds():
    save("bmp", "mono.bmp", gradient("1", 11, 5))
    save("bmp", "palette.bmp", gradient("P", 7, 6, 16))
    save("bmp", "grey.bmp", gradient("L", 5, 4))
    save("bmp", "rgb24.bmp", gradient("RGB", 5, 3))
    save("bmp", "rgba32.bmp", gradient("RGBA", 4, 3))
    # Runs, an absolute run (padded to an even length), a row end and a delta, then the bitmap end.
    rle8 = [b"\x03\x01\x00\x03\x02\x03\x04\x00\x00\x00", b"\x02\x05\x00\x02\x01\x00\x02\x06\x00\x00",
            b"\x06\x07\x00\x00"]
    write("bmp", "rle8.bmp", bmp_rle(8, 6, 3, rle8))
    rle4 = [b"\x06\x12\x00\x00", b"\x00\x04\x34\x56\x02\x78\x00\x00", b"\x06\x9a\x00\x00"]
    write("bmp", "rle4.bmp", bmp_rle(4, 6, 3, rle4))


def tga_seeds():
    save("tga", "rgb.tga", gradient("RGB", 6, 4))
    save("tga", "rgb_rle.tga", gradient("RGB", 6, 4), compression="tga_rle")
    save("tga", "rgba_rle.tga", gradient("RGBA", 5, 3), compression="tga_rle")
    save("tga", "grey.tga", gradient("L", 7, 3))
    save("tga", "grey_rle.tga", gradient("L", 7, 3), compression="tga_rle")
    save("tga", "palette.tga", gradient("P", 6, 5, 16))
    save("tga", "bottom_up.tga", gradient("RGB", 4, 4), orientation=-1)


def main():
    for folder in ("gif", "bmp", "tga"):
        os.makedirs(os.path.join(HERE, "corpus", folder), exist_ok=True)
    gif_seeds()
    bmp_seeds()
    tga_seeds()
    return 0


if __name__ == "__main__":
    sys.exit(main())
