#!/usr/bin/python3
"""Two builds of resize-job on TIFF files whose reader buffers or tag values dwarf the file.

Each file is made here, its chunks all pointing at one deflated chunk of zeros: tiles 16 pixels wide and as
tall as a 36992 x 36992 RGB image (the band of rows they cover is the whole image); one tile of that whole
image; that image as separate planes of one strip each; a 16 x 16 image in one uncompressed 65520 x 65520 tile;
a 16 x 16 image with 4000 private tags whose 1.2 MB values all lie at the same bytes; an 8 x 268000000 1-bit
image of one row per strip whose offsets and byte counts are BYTEs sharing one run. Then sound files that open
within the memory limit: a 12288 x 12288 RGB image of 256 x 256 tiles, the same as separate planes of 64-row
strips, and a 4096 x 4096 image with three private tags of 1.2 MB. Each case is resized to 64 pixels wide by
both builds in turns, TRIALS times; the smallest wall time, the largest peak resident memory and the outcome
(written, or the first line of the refusal) of each build are printed. A case is stopped after TIMEOUT seconds.

Usage: /usr/bin/python3 bench/tiff_buffers_before_after.py BEFORE AFTER [--trials N] [--timeout S] [--work DIR]
                                                           [--only NAME ...]
  e.g. bench/tiff_buffers_before_after.py /tmp/old/build/bench/resize-job build/bench/resize-job
  BEFORE may be "-" to run the second build alone.
"""

import struct
import zlib

from resize_job_run import compare_builds

SIDE = 36992  # 3.82 GiB as 24-bit RGB: the image alone fits the 4 GiB limit
PRIVATE_TAGS = 4000
PRIVATE_TAG_BYTES = 1200000
ZERO_BLOCK = bytes(1 << 20)


def deflated_zeros(count):
    """A zlib stream of count zero bytes, made without holding them."""
    packer = zlib.compressobj(9)
    parts = []
    while count > 0:
        step = min(count, len(ZERO_BLOCK))
        parts.append(packer.compress(ZERO_BLOCK[:step]))
        count -= step
    parts.append(packer.flush())
    return b"".join(parts)


def tiff(entries, data, big=False):
    """A little-endian TIFF, classic or BigTIFF: the header, data right after it, then one IFD whose array values
    follow it. entries: (tag, type, values); a value "DATA" stands for the offset of data, and a BYTE or
    UNDEFINED entry's values are (count,), its bytes at the data."""
    type_formats = {3: "H", 4: "I", 7: "B"}
    header = b"II+\x00\x08\x00\x00\x00" if big else b"II*\x00"
    offset, count, field_bytes, entry_bytes = ("<Q", "<Q", 8, 20) if big else ("<I", "<H", 4, 12)
    data_offset = len(header) + field_bytes
    ifd_offset = data_offset + len(data) + len(data) % 2
    values_offset = ifd_offset + struct.calcsize(count) + entry_bytes * len(entries) + field_bytes
    entry = "<HH" + offset[1]  # tag, type, count; the value or its offset follows
    table = struct.pack(count, len(entries))
    values = b""
    for tag, kind, items in sorted(entries):
        if kind in (1, 7):
            table += struct.pack(entry + offset[1], tag, kind, items[0], data_offset)
            continue
        packed = struct.pack("<%d%s" % (len(items), type_formats[kind]),
                             *[data_offset if v == "DATA" else v for v in items])
        if len(packed) <= field_bytes:
            table += struct.pack(entry, tag, kind, len(items)) + packed.ljust(field_bytes, b"\0")
        else:
            table += struct.pack(entry + offset[1], tag, kind, len(items), values_offset + len(values))
            values += packed + b"\0" * (len(packed) % 2)
    table += struct.pack(offset, 0)
    return header + struct.pack(offset, ifd_offset) + data + b"\0" * (len(data) % 2) + table + values


def banded(width, height, tile_width, tile_length, separate, chunk_bytes, compressed=True):
    """An 8-bit RGB file of tiles (tile_width set) or strips of tile_length rows, every chunk one stored chunk
    of zeros: deflated, or chunk_bytes of them as they are."""
    across = (width + tile_width - 1) // tile_width if tile_width else 1
    chunks = across * ((height + tile_length - 1) // tile_length) * (3 if separate else 1)
    data = deflated_zeros(chunk_bytes) if compressed else bytes(chunk_bytes)
    entries = [(256, 4, [width]), (257, 4, [height]), (258, 3, [8, 8, 8]), (259, 3, [8 if compressed else 1]),
               (262, 3, [2]), (277, 3, [3]), (284, 3, [2 if separate else 1])]
    if tile_width:
        entries += [(322, 4, [tile_width]), (323, 4, [tile_length]), (324, 4, ["DATA"] * chunks),
                    (325, 4, [len(data)] * chunks)]
    else:
        entries += [(273, 4, ["DATA"] * chunks), (278, 4, [tile_length]), (279, 4, [len(data)] * chunks)]
    return tiff(entries, data)


def private_tags(side, tags):
    """A side x side RGB image of one deflated strip and tags private tags whose values lie at the same bytes."""
    strip = deflated_zeros(3 * side * side)
    data = strip + bytes(max(0, PRIVATE_TAG_BYTES - len(strip)))
    entries = [(256, 4, [side]), (257, 4, [side]), (258, 3, [8, 8, 8]), (259, 3, [8]), (262, 3, [2]),
               (273, 4, ["DATA"]), (277, 3, [3]), (278, 4, [side]), (279, 4, [len(strip)])]
    entries += [(60000 + i, 7, [PRIVATE_TAG_BYTES]) for i in range(tags)]
    return tiff(entries, data)


def byte_strip_tables(rows):
    """An 8 x rows 1-bit image of one row per strip whose offsets and byte counts are the same run of rows BYTEs,
    each 8: every strip is the 8 bytes at offset 8."""
    entries = [(256, 4, [8]), (257, 4, [rows]), (258, 3, [1]), (262, 3, [1]), (273, 1, [rows]), (277, 3, [1]),
               (278, 4, [1]), (279, 1, [rows])]
    return tiff(entries, bytes([8]) * rows)


MAKERS = {
    "tall_tiles.tif": lambda: banded(SIDE, SIDE, 16, SIDE, False, 16 * SIDE * 3),
    "one_tile.tif": lambda: banded(SIDE, SIDE, SIDE, SIDE, False, SIDE * SIDE * 3),
    "planes.tif": lambda: banded(SIDE, SIDE, 0, SIDE, True, SIDE * SIDE),
    "huge_tile.tif": lambda: banded(16, 16, 65520, 65520, False, 16, compressed=False),
    "private_tags.tif": lambda: private_tags(16, PRIVATE_TAGS),
    "byte_strip_tables.tif": lambda: byte_strip_tables(268000000),
    "fits_tiles.tif": lambda: banded(12288, 12288, 256, 256, False, 256 * 256 * 3),
    "fits_planes.tif": lambda: banded(12288, 12288, 0, 64, True, 64 * 12288),
    "fits_tags.tif": lambda: private_tags(4096, 3),
}


if __name__ == "__main__":
    compare_builds(__doc__, MAKERS, 150)
