#!/usr/bin/python3
"""Two builds of resize-job on small files whose headers ask for far more work or memory than the image.

Each file is made here: a 1 x 1 PNG of 1000 iCCP chunks, each a deflated 16 MiB profile (only the first is
used); a 16 x 16 TIFF with 3500 private tags whose 1.2 MB values all lie at the same bytes, and a BigTIFF of
3000 such tags (more than any image needs), and such files of 800 tags (960 MB of values, which libtiff reads
whole each time it opens the file); a progressive JPEG of a few hundred bytes claiming 22000 x 22000 pixels (three components
sampled alike), whose coefficients the decoder would keep beside the image. Each case is resized to 64 pixels
wide by both builds in turns, TRIALS times; the smallest wall time, the largest peak resident memory and the
outcome (written, or the first line of the refusal) of each build are printed. A case is stopped after TIMEOUT
seconds.

Usage: /usr/bin/python3 bench/file_bounds_before_after.py BEFORE AFTER [--trials N] [--timeout S] [--work DIR]
                                                          [--only NAME ...]
  e.g. bench/file_bounds_before_after.py /tmp/old/build/bench/resize-job build/bench/resize-job
  BEFORE may be "-" to run the second build alone.
"""

import struct
import zlib

from resize_job_run import compare_builds
from tiff_buffers_before_after import deflated_zeros, tiff

ICC_CHUNKS = 1000
ICC_PROFILE_BYTES = 16 << 20
PRIVATE_TAG_BYTES = 1200000


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def icc_profile_start(size):
    """The 132 bytes an RGB display profile of size bytes without tags starts with."""
    header = bytearray(132)
    struct.pack_into(">I", header, 0, size)
    header[8:12] = b"\x02\x10\x00\x00"
    header[12:24] = b"mntrRGB XYZ "
    header[36:40] = b"acsp"
    struct.pack_into(">III", header, 68, 0xF6D6, 0x10000, 0xD32D)
    return bytes(header)


def png_of_profiles(chunks, profile_bytes):
    """A 1 x 1 RGB PNG whose chunks iCCP chunks each hold the same deflated profile."""
    packer = zlib.compressobj(9)
    profile = packer.compress(icc_profile_start(profile_bytes))
    rest = profile_bytes - 132
    block = bytes(1 << 20)
    while rest > 0:
        profile += packer.compress(block[:min(rest, len(block))])
        rest -= len(block)
    profile += packer.flush()
    icc = png_chunk(b"iCCP", b"profile\0\0" + profile)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)) + icc * chunks +
            png_chunk(b"IDAT", zlib.compress(b"\0\0\0\0")) + png_chunk(b"IEND", b""))


def private_tags(tags, big):
    """A 16 x 16 RGB image of one strip and tags private tags whose values lie at the same bytes, in a classic
    TIFF or a BigTIFF."""
    strip = deflated_zeros(3 * 16 * 16)
    data = strip + bytes(PRIVATE_TAG_BYTES - len(strip))
    entries = [(256, 4, [16]), (257, 4, [16]), (258, 3, [8, 8, 8]), (259, 3, [8]), (262, 3, [2]), (273, 4, ["DATA"]),
               (277, 3, [3]), (278, 4, [16]), (279, 4, [len(strip)])]
    entries += [(60000 + i, 7, [PRIVATE_TAG_BYTES]) for i in range(tags)]
    return tiff(entries, data, big)


def jpeg_segment(code, data):
    return bytes([0xFF, code]) + struct.pack(">H", len(data) + 2) + data


def progressive_jpeg(side):
    """A progressive YCbCr JPEG of side x side pixels, its three components sampled alike, whose first scan (the
    DC values) holds a few bytes of nothing: the decoder refuses or starts before it reads them."""
    quantisation = jpeg_segment(0xDB, b"\x00" + bytes([1] * 64))
    frame = jpeg_segment(0xC2, struct.pack(">BHHB", 8, side, side, 3) + b"\x01\x11\x00\x02\x11\x00\x03\x11\x00")
    huffman = jpeg_segment(0xC4, b"\x00" + bytes([1] + [0] * 15) + b"\x00")  # DC table 0: one code, size 0
    scan = jpeg_segment(0xDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x00\x00")
    return b"\xff\xd8" + quantisation + frame + huffman + scan + bytes(16) + b"\xff\xd9"


MAKERS = {
    "icc_chunks.png": lambda: png_of_profiles(ICC_CHUNKS, ICC_PROFILE_BYTES),
    "private_tags.tif": lambda: private_tags(3500, False),
    "private_tags_big.tif": lambda: private_tags(3000, True),
    "private_tags_800.tif": lambda: private_tags(800, False),
    "private_tags_800_big.tif": lambda: private_tags(800, True),
    "progressive.jpg": lambda: progressive_jpeg(22000),
}


if __name__ == "__main__":
    compare_builds(__doc__, MAKERS, 300)
