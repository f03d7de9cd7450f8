#!/usr/bin/python3
"""Two builds of resize-job on files that claim huge images from a few bytes, untouched and edited.

Each file is made here: a GIF whose one frame claims 37000 x 37000, an interlaced RGB PNG claiming the same, a
paletted TIFF of 32768 x 32768 read through libtiff's whole-image path, a baseline JPEG claiming 30000 x 30000
whose scan stops short (made from fuzz/corpus/jpeg/rgb444.jpg), and an RLE8 BMP of 20000 x 20000 holding only
its end code; then files of the same kinds whose open fits the memory limit: a GIF of 30000 x 30000, a TIFF of
20480 x 20480 and a BMP of 40000 x 40000; and files of real pixels: run-length 24-bit TGAs of 30720 x 30720 and
37760 x 37760 (stored bottom-up, one colour) and a GIF of 32768 x 32768 (one colour, its data fully encoded),
also with -test (a header read and the job's information). Each case is resized to 64 pixels wide by both builds in turns, TRIALS times; the smallest wall
time, the largest peak resident memory and the outcome (written, or the first line of the refusal) of each
build are printed. A case is stopped after TIMEOUT seconds.

Usage: /usr/bin/python3 bench/large_open_before_after.py BEFORE AFTER [--trials N] [--timeout S] [--work DIR]
  e.g. bench/large_open_before_after.py /tmp/old/build/bench/resize-job build/bench/resize-job
"""

import argparse
import pathlib
import struct
import tempfile
import zlib

from resize_job_run import run_resize_job

CORPUS_JPEG = pathlib.Path(__file__).resolve().parent.parent / "fuzz" / "corpus" / "jpeg" / "rgb444.jpg"

CASES = [
    ("big.gif", []),
    ("big.png", []),
    ("big.tif", []),
    ("big.jpg", []),
    ("big.jpg", ["--fliphorz"]),
    ("big.jpg", ["--rotate=180"]),
    ("big.bmp", []),
    ("big.bmp", ["--rotate=90"]),
    ("big.bmp", ["--rotate=180"]),
    ("fits.gif", []),
    ("fits.tif", []),
    ("fits.bmp", []),
    ("fits.bmp", ["--rotate=90"]),
    ("run.tga", []),
    ("runbig.tga", []),
    ("frame.gif", ["-test"]),
    ("frame.gif", []),
]


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def make_gif(side=37000):
    gif = b"GIF89a" + struct.pack("<HHBBB", side, side, 0, 0, 0)
    return gif + b"," + struct.pack("<HHHHB", 0, 0, side, side, 0) + bytes([2, 1, 0x2C, 0]) + b";"


def make_png():
    header = struct.pack(">IIBBBBB", 37000, 37000, 8, 2, 0, 0, 1)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(bytes(64))) +
            png_chunk(b"IEND", b""))


def make_run_length_tga(side):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, side, side, 24, 0)
    return header + bytes([0xFF, 40, 80, 120]) * (side // 128) * side


def make_frame_gif(side=32768):
    """One colour, LZW-encoded as a common encoder does: each code one pixel longer than the last, the table
    cleared when it is full."""
    clear, end = 4, 5
    out, bits, held = bytearray(), 0, 0
    width, next_code, longest = 3, end + 1, 1

    def emit(code):
        nonlocal bits, held, width
        bits |= code << held
        held += width
        while held >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            held -= 8
        if next_code >= 1 << width and code <= 4095:
            width += 1

    emit(clear)
    left = side * side
    while True:
        taken = min(longest, left)
        left -= taken
        emit(1 if taken == 1 else end + taken - 1)
        if left == 0:
            break
        if next_code >= 4095:
            emit(clear)
            width, next_code, longest = 3, end + 1, 1
        else:
            next_code += 1
            longest += 1
    emit(end)
    if held:
        out.append(bits & 0xFF)
    blocks = b"".join(bytes([len(out[i:i + 255])]) + out[i:i + 255] for i in range(0, len(out), 255))
    gif = b"GIF89a" + struct.pack("<HHBBB", side, side, 0x81, 0, 0) + bytes([0, 0, 0, 40, 80, 120, 0, 0, 0, 0, 0, 0])
    return gif + b"," + struct.pack("<HHHHB", 0, 0, side, side, 0) + bytes([2]) + blocks + b"\0;"


def make_bmp(side=20000):
    palette = b"".join(bytes([i, i, i, 0]) for i in range(256))
    data = b"\x00\x01"
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, len(data), 2835, 2835, 256, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + palette + data


def make_jpeg():
    source = CORPUS_JPEG.read_bytes()
    out, i = bytearray(source[:2]), 2
    while True:
        marker, length = source[i + 1], struct.unpack(">H", source[i + 2:i + 4])[0]
        segment = bytearray(source[i:i + 2 + length])
        if marker in (0xC0, 0xC1):
            segment[5:9] = struct.pack(">HH", 30000, 30000)
        out += segment
        i += 2 + length
        if marker == 0xDA:
            break
    return bytes(out + source[i:i + 40] + b"\xff\xd9")


def make_tiff(side=32768):
    packer = zlib.compressobj(9)
    rows = bytes(side) * 1024
    strip = b"".join([packer.compress(rows) for _ in range(side // 1024)] + [packer.flush()])
    colour_map = struct.pack("<768H", *([0] * 768))
    strip_offset = 8 + len(colour_map)
    ifd_offset = strip_offset + len(strip)
    entries = [(256, 4, 1, side), (257, 4, 1, side), (258, 3, 1, 8), (259, 3, 1, 8), (262, 3, 1, 3),
               (273, 4, 1, strip_offset), (277, 3, 1, 1), (278, 4, 1, side), (279, 4, 1, len(strip)),
               (320, 3, 768, 8)]
    ifd = struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if kind == 3 and count == 1:
            ifd += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            ifd += struct.pack("<HHII", tag, kind, count, value)
    ifd += struct.pack("<I", 0)
    return b"II*\x00" + struct.pack("<I", ifd_offset) + colour_map + strip + ifd


MAKERS = {
    "big.gif": make_gif,
    "big.png": make_png,
    "big.bmp": make_bmp,
    "big.jpg": make_jpeg,
    "big.tif": make_tiff,
    "fits.gif": lambda: make_gif(30000),
    "fits.tif": lambda: make_tiff(20480),
    "fits.bmp": lambda: make_bmp(40000),
    "run.tga": lambda: make_run_length_tga(30720),
    "runbig.tga": lambda: make_run_length_tga(37760),
    "frame.gif": make_frame_gif,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--trials", type=int, default=3)
    parser.add_argument("--timeout", type=int, default=150)
    parser.add_argument("--work")
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(dir=options.work) as folder:
        work = pathlib.Path(folder)
        for name, make in MAKERS.items():
            (work / name).write_bytes(make())
        print("| file | edit | before | after |\n|---|---|---|---|")
        for name, edits in CASES:
            best = {}
            for _ in range(options.trials):
                for build in ("before", "after"):
                    seconds, peak, outcome = run_resize_job(getattr(options, build), work / name, work, options.timeout, edits)
                    old = best.get(build, (seconds, peak, outcome))
                    best[build] = (min(old[0], seconds), max(old[1], peak), outcome)
            cells = ["%.2f s, %d MiB, %s" % (s, p // 1024, o) for s, p, o in (best["before"], best["after"])]
            print("| %s (%d bytes) | %s | %s | %s |" % (name, (work / name).stat().st_size, " ".join(edits) or "none",
                                                        *cells))


if __name__ == "__main__":
    main()
