#!/usr/bin/python3
"""A flat 8-bit PNG of SIDE x SIDE pixels (RGB, or RGBA with --alpha), written row by row so that even a
huge one takes little memory and a few megabytes of disk: the input of window-edit-memory and of resize-job's
memory runs on large images.

Usage: /usr/bin/python3 bench/flat_png.py OUT SIDE [--alpha]
  e.g. bench/flat_png.py /tmp/flat26000.png 26000
"""

import argparse
import struct
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("side", type=int)
    parser.add_argument("--alpha", action="store_true")
    args = parser.parse_args()
    channels = 4 if args.alpha else 3
    row = b"\0" + bytes([90, 140, 200, 255][:channels]) * args.side
    packer = zlib.compressobj(9)
    with open(args.out, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", args.side, args.side, 8, 6 if args.alpha else 2, 0, 0, 0)))
        for _ in range(args.side):
            packed = packer.compress(row)
            if packed:
                out.write(chunk(b"IDAT", packed))
        out.write(chunk(b"IDAT", packer.flush()))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
