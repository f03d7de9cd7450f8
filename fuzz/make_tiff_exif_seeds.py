#!/usr/bin/python3
"""Writes the seed corpora of the TIFF reader and EXIF fuzz targets: small TIFFs made with Pillow (grey, RGB,
RGBA, CMYK, 1-bit, palette; uncompressed, LZW, deflate, PackBits and JPEG), hand-made ones for the layouts
Pillow does not write (separate planes, tiles, 16-bit, float samples, BigTIFF, EXIF and GPS IFDs), and EXIF
blocks alone and inside a JPEG file."""
import io
import os
import struct

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SHORT, LONG, RATIONAL, ASCII = 3, 4, 5, 2


def folder(name):
    path = os.path.join(HERE, "corpus", name)
    os.makedirs(path, exist_ok=True)
    return path


def write(name, kind, data):
    with open(os.path.join(folder(kind), name), "wb") as out:
        out.write(data)


def gradient(mode, width, height):
    image = Image.new("RGB", (width, height))
    image.putdata([((x * 37) % 256, (y * 53) % 256, ((x + y) * 19) % 256)
                   for y in range(height) for x in range(width)])
    return image.convert(mode)


def pillow_tiffs():
    for name, mode, options in [
            ("grey.tif", "L", {}), ("rgb_lzw.tif", "RGB", {"compression": "tiff_lzw"}),
            ("rgba_deflate.tif", "RGBA", {"compression": "tiff_adobe_deflate"}),
            ("cmyk.tif", "CMYK", {}), ("mono_packbits.tif", "1", {"compression": "packbits"}),
            ("palette.tif", "P", {}), ("ycbcr_jpeg.tif", "RGB", {"compression": "jpeg"}),
            ("grey_dpi.tif", "L", {"dpi": (300, 150)})]:
        out = io.BytesIO()
        gradient(mode, 9, 7).save(out, "TIFF", **options)
        write(name, "tiff", out.getvalue())


def entry(order, tag, kind, count, value):
    """One 12-byte IFD entry whose value fits in four bytes (or is an offset)."""
    packed = struct.pack(order + ("H" if kind == SHORT and count == 1 else "I"), value)
    return struct.pack(order + "HHI", tag, kind, count) + packed.ljust(4, b"\0")


def ifd(order, entries, next_offset=0):
    return struct.pack(order + "H", len(entries)) + b"".join(entries) + struct.pack(order + "I", next_offset)


def hand_made_tiff(order, width, height, spp, bits, photometric, planes, extra=(), tiles=None, sample_format=1):
    """An uncompressed classic TIFF: header, pixel chunks (strips or tiles, one per plane), then IFD 0."""
    plane_count = spp if planes == 2 else 1
    samples = 1 if planes == 2 else spp
    if tiles:
        chunk_rows, chunk_width = tiles, tiles
    else:
        chunk_rows, chunk_width = height, width
    chunk = bytes((i * 29) % 251 for i in range(chunk_rows * ((chunk_width * samples * bits + 7) // 8)))
    across = (width + chunk_width - 1) // chunk_width
    down = (height + chunk_rows - 1) // chunk_rows
    chunks = plane_count * across * down
    data = chunk * chunks
    offsets_at = 8 + len(data)
    counts_at = offsets_at + 4 * chunks
    ifd_at = counts_at + 4 * chunks
    offsets = b"".join(struct.pack(order + "I", 8 + i * len(chunk)) for i in range(chunks))
    counts = struct.pack(order + "I", len(chunk)) * chunks
    one = chunks == 1
    entries = [entry(order, 256, LONG, 1, width), entry(order, 257, LONG, 1, height),
               entry(order, 258, SHORT, 1, bits), entry(order, 259, SHORT, 1, 1),
               entry(order, 262, SHORT, 1, photometric)]
    if not tiles:
        entries.append(entry(order, 273, LONG, chunks, 8 if one else offsets_at))
    entries += [entry(order, 277, SHORT, 1, spp)]
    if not tiles:
        entries += [entry(order, 278, LONG, 1, height), entry(order, 279, LONG, chunks, len(chunk) if one else counts_at)]
    entries.append(entry(order, 284, SHORT, 1, planes))
    if tiles:
        entries += [entry(order, 322, LONG, 1, tiles), entry(order, 323, LONG, 1, tiles),
                    entry(order, 324, LONG, chunks, 8 if one else offsets_at),
                    entry(order, 325, LONG, chunks, len(chunk) if one else counts_at)]
    for kind in extra:
        entries.append(entry(order, 338, SHORT, 1, kind))
    if sample_format != 1:
        entries.append(entry(order, 339, SHORT, 1, sample_format))
    header = (b"II" if order == "<" else b"MM") + struct.pack(order + "HI", 42, ifd_at)
    return header + data + offsets + counts + ifd(order, entries)


def hand_made_tiffs():
    write("separate_rgb.tif", "tiff", hand_made_tiff("<", 5, 4, 3, 8, 2, 2))
    write("separate_rgba16_be.tif", "tiff", hand_made_tiff(">", 3, 3, 4, 16, 2, 2, extra=(2,)))
    write("tiled_rgb.tif", "tiff", hand_made_tiff("<", 20, 18, 3, 8, 2, 1, tiles=16))
    write("tiled_grey1.tif", "tiff", hand_made_tiff("<", 33, 5, 1, 1, 0, 1, tiles=16))
    write("cmyk16.tif", "tiff", hand_made_tiff("<", 3, 2, 4, 16, 5, 1))
    write("grey_alpha_premultiplied.tif", "tiff", hand_made_tiff("<", 4, 3, 2, 8, 1, 1, extra=(1,)))
    write("grey_float.tif", "tiff", hand_made_tiff("<", 4, 2, 1, 32, 1, 1, sample_format=3))
    write("exif_ifds.tif", "tiff", tiff_with_exif("<"))
    write("exif_ifds_be.tif", "tiff", tiff_with_exif(">"))
    write("bigtiff.tif", "tiff", bigtiff())


def tiff_with_exif(order):
    """A 2 x 1 grey image whose IFD 0 points to an EXIF IFD (itself pointing to an interoperability IFD) and a
    GPS IFD."""
    pixels = b"\x10\x20"
    text = b"Somebody\0"
    text_at = 8 + len(pixels)
    exif_at = text_at + len(text) + 1
    interop_at = exif_at + 2 + 2 * 12 + 4
    gps_at = interop_at + 2 + 12 + 4
    ifd0_at = gps_at + 2 + 12 + 4
    exif = ifd(order, [entry(order, 33434, SHORT, 1, 60), entry(order, 40965, LONG, 1, interop_at)])
    interop = ifd(order, [struct.pack(order + "HHI", 1, ASCII, 4) + b"R98\0"])
    gps = ifd(order, [struct.pack(order + "HHI", 1, ASCII, 2) + b"N\0\0\0"])
    ifd0 = ifd(order, [entry(order, 256, LONG, 1, 2), entry(order, 257, LONG, 1, 1), entry(order, 258, SHORT, 1, 8),
                       entry(order, 262, SHORT, 1, 1), entry(order, 273, LONG, 1, 8), entry(order, 274, SHORT, 1, 1),
                       entry(order, 279, LONG, 1, 2), entry(order, 315, ASCII, len(text), text_at),
                       entry(order, 34665, LONG, 1, exif_at), entry(order, 34853, LONG, 1, gps_at)])
    header = (b"II" if order == "<" else b"MM") + struct.pack(order + "HI", 42, ifd0_at)
    return header + pixels + text + b"\0" + exif + interop + gps + ifd0


def bigtiff():
    """A 2 x 1 RGB BigTIFF: 8-byte offsets and counts, 20-byte entries."""
    pixels = bytes([1, 2, 3, 4, 5, 6])
    ifd_at = 16 + len(pixels)

    def big_entry(tag, kind, value):
        return struct.pack("<HHQ", tag, kind, 1) + struct.pack("<Q", value)

    entries = [big_entry(256, LONG, 2), big_entry(257, LONG, 1), big_entry(258, SHORT, 8), big_entry(262, SHORT, 2),
               big_entry(273, 16, 16), big_entry(277, SHORT, 3), big_entry(279, 16, len(pixels))]
    return b"II" + struct.pack("<HHHQ", 43, 8, 0, ifd_at) + pixels + struct.pack("<Q", len(entries)) + \
        b"".join(entries) + struct.pack("<Q", 0)


def exif_seeds():
    exif = Image.Exif()
    exif[0x0112] = 1
    exif[0x011A] = 72.0
    exif[0x011B] = 72.0
    exif[0x0128] = 2
    exif[0x013B] = "Somebody"
    block = b"Exif\0\0" + exif.tobytes()
    write("resolution.exif", "exif", block)
    out = io.BytesIO()
    gradient("RGB", 8, 8).save(out, "JPEG", exif=block)
    write("in_jpeg.jpg", "exif", out.getvalue())
    write("sub_ifds.exif", "exif", b"Exif\0\0" + exif_block_with_sub_ifds())


def exif_block_with_sub_ifds():
    """A big-endian TIFF structure with IFD 0, EXIF, interoperability and GPS IFDs (values inline)."""
    order = ">"
    exif_at = 8 + 2 + 3 * 12 + 4
    interop_at = exif_at + 2 + 2 * 12 + 4
    gps_at = interop_at + 2 + 12 + 4
    ifd0 = ifd(order, [entry(order, 0x0128, SHORT, 1, 2), entry(order, 34665, LONG, 1, exif_at),
                       entry(order, 34853, LONG, 1, gps_at)])
    exif = ifd(order, [entry(order, 0x8827, SHORT, 1, 100), entry(order, 40965, LONG, 1, interop_at)])
    interop = ifd(order, [struct.pack(order + "HHI", 1, ASCII, 4) + b"R98\0"])
    gps = ifd(order, [struct.pack(order + "HHI", 1, ASCII, 2) + b"N\0\0\0"])
    return b"MM" + struct.pack(order + "HI", 42, 8) + ifd0 + exif + interop + gps


if __name__ == "__main__":
    pillow_tiffs()
    hand_made_tiffs()
    exif_seeds()
