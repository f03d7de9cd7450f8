#!/usr/bin/python3
"""Writes the seed corpora of the PNG and JPEG reader fuzz targets: a selection of the PNG suite (every
colour type and depth, interlaced and not, with and without ancillary chunks) and small JPEGs made with
Pillow (grey, RGB with several subsamplings, progressive, CMYK, restart markers, EXIF and an ICC profile
split over two APP2 markers)."""
import io
import os
import shutil
import struct
import sys

from PIL import Image, ImageCms

HERE = os.path.dirname(os.path.abspath(__file__))
PNG_SUITE = os.path.join(HERE, "..", "..", "shared", "testdata", "pngsuite")
PNG_SEEDS = ["basn0g01", "basn0g02", "basn0g04", "basn0g08", "basn0g16", "basn2c08", "basn2c16", "basn3p01",
             "basn3p04", "basn3p08", "basn4a08", "basn4a16", "basn6a08", "basn6a16", "basi0g02", "basi3p02",
             "basi6a16", "tbbn3p08", "tp1n3p08", "ccwn2c08", "cdfn2c08", "ct1n0g04", "ctzn0g04", "exif2c08",
             "s01i3p01", "z09n2c08"]


def folder(name):
    path = os.path.join(HERE, "corpus", name)
    os.makedirs(path, exist_ok=True)
    return path


def gradient(mode, width, height):
    image = Image.new("RGB", (width, height))
    image.putdata([((x * 37) % 256, (y * 53) % 256, ((x + y) * 19) % 256)
                   for y in range(height) for x in range(width)])
    return image.convert(mode)


def png_seeds():
    out = folder("png")
    for name in PNG_SEEDS:
        shutil.copyfile(os.path.join(PNG_SUITE, name + ".png"), os.path.join(out, name + ".png"))
    srgb = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
    gradient("RGB", 5, 4).save(os.path.join(out, "icc_phys.png"), icc_profile=srgb, dpi=(300, 150))


def two_marker_icc(jpeg, profile):
    """The profile in two APP2 markers, the second first, right after the start-of-image marker."""
    half = len(profile) // 2
    markers = b""
    for number, piece in ((2, profile[half:]), (1, profile[:half])):
        data = b"ICC_PROFILE\0" + bytes([number, 2]) + piece
        markers += b"\xff\xe2" + struct.pack(">H", len(data) + 2) + data
    return jpeg[:2] + markers + jpeg[2:]


def jpeg_seeds():
    out = folder("jpeg")

    def save(name, image, **options):
        image.save(os.path.join(out, name), "JPEG", quality=80, **options)

    save("grey.jpg", gradient("L", 9, 7))
    save("rgb444.jpg", gradient("RGB", 10, 6), subsampling=0)
    save("rgb420.jpg", gradient("RGB", 17, 9), subsampling=2)
    save("progressive.jpg", gradient("RGB", 12, 10), progressive=True)
    save("cmyk.jpg", gradient("CMYK", 8, 8))
    save("dpi.jpg", gradient("RGB", 6, 5), dpi=(300, 300))
    exif = Image.Exif()
    exif[282] = 72.0
    exif[283] = 72.0
    exif[296] = 2
    save("exif.jpg", gradient("RGB", 8, 6), exif=exif.tobytes())
    data = io.BytesIO()
    gradient("RGB", 16, 16).save(data, "JPEG", quality=80)
    restart = bytearray(data.getvalue())
    # A restart interval of one MCU, before the first scan.
    scan = restart.index(b"\xff\xda")
    restart[scan:scan] = b"\xff\xdd\x00\x04\x00\x01"
    with open(os.path.join(out, "restart.jpg"), "wb") as f:
        f.write(restart)
    data = io.BytesIO()
    gradient("RGB", 7, 5).save(data, "JPEG", quality=80)
    srgb = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
    with open(os.path.join(out, "icc_two_markers.jpg"), "wb") as f:
        f.write(two_marker_icc(data.getvalue(), srgb))


def main():
    png_seeds()
    jpeg_seeds()
    return 0


if __name__ == "__main__":
    sys.exit(main())
