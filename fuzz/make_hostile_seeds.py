#!/usr/bin/python3
"""Writes seeds of the JPEG and GIF fuzz targets in the forms made to keep a reader busy: a JPEG of many APP2
(ICC profile) markers, a progressive JPEG of many scans and a GIF of many tiny images. They are built from
the small seeds already in the corpus, so no image library is needed.

    make_hostile_seeds.py                       the seeds, small enough to keep in fuzz/corpus/
    make_hostile_seeds.py KIND COUNT PATH       one file of any size (KIND: icc, scans or images), for
                                                trying the program on it by hand
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def corpus_file(folder, name):
    with open(os.path.join(CORPUS, folder, name), "rb") as f:
        return f.read()


def jpeg_with_icc_markers(count):
    """Markers numbered 1 to 255 over and over, each holding one byte of the profile."""
    base = corpus_file("jpeg", "grey.jpg")
    stated = min(count, 255)
    markers = bytearray()
    for i in range(count):
        number = i % 255 + 1
        data = b"ICC_PROFILE\0" + bytes([number, stated, number])
        markers += b"\xff\xe2" + struct.pack(">H", len(data) + 2) + data
    return base[:2] + bytes(markers) + base[2:]


def jpeg_with_scans(count):
    """libjpeg's own progressive scans, its last one (a refinement of one band of coefficients) repeated.
    A marker code after 0xFF is never 0 inside entropy-coded data, so the markers are found by their bytes."""
    base = corpus_file("jpeg", "progressive.jpg")
    scans = [i for i in range(len(base) - 1) if base[i] == 0xFF and base[i + 1] == 0xDA]
    tables = [i for i in range(len(base) - 1) if base[i] == 0xFF and base[i + 1] == 0xC4]
    start = min([t for t in tables if scans[-2] < t < scans[-1]] + [scans[-1]])
    last_scan = base[start:-2]
    return base[:-2] + last_scan * max(count - len(scans), 0) + base[-2:]


def gif_with_images(count):
    """1 x 1 images of colour 1, each in one data sub-block: clear code, 1, end code in 3-bit codes."""
    screen = b"GIF89a" + struct.pack("<HH", 1, 1) + bytes([0x80, 0, 0]) + bytes([0, 0, 0, 255, 255, 255])
    image = b"\x2c" + struct.pack("<HHHH", 0, 0, 1, 1) + b"\x00" + b"\x02" + b"\x02\x4c\x01\x00"
    return screen + image * count + b"\x3b"


KINDS = {"icc": jpeg_with_icc_markers, "scans": jpeg_with_scans, "images": gif_with_images}


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def main():
    if len(sys.argv) == 4:
        write(sys.argv[3], KINDS[sys.argv[1]](int(sys.argv[2])))
        return
    # Past the limits where that stays small: 255 ICC pieces, 500 scans. A GIF past 100 000 images would
    # take over a megabyte; its walk is exercised by a few thousand.
    write(os.path.join(CORPUS, "jpeg", "icc_1000_markers.jpg"), jpeg_with_icc_markers(1000))
    write(os.path.join(CORPUS, "jpeg", "progressive_600_scans.jpg"), jpeg_with_scans(600))
    write(os.path.join(CORPUS, "gif", "tiny_images_3000.gif"), gif_with_images(3000))


if __name__ == "__main__":
    main()
