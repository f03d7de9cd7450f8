#!/usr/bin/python3
"""Two builds of resize-job on inputs cropped, flipped and turned before they are resized.

Memory: a 6000x4000 JPEG cropped to its upper half and reduced to 1500x500, against the same JPEG reduced whole
to 1500x1000 (the goal: the crop peaks at no more than the whole reduction), and, for reference, that upper half
as a JPEG of its own reduced alike. Both builds run every case in turns, TRIALS times; the median and largest
peak resident memory of each are printed, with the smallest wall time.

Bytes: every edit of a table (crops, a left-to-right flip, a quarter turn, a crop with a turn or a flip, an
upside-down flip), from 8- and 16-bit pictures read from JPEG, TIFF and PNG files, into JPEG, BMP (stored
bottom-up), PNG and TIFF files, saved by both builds: each file must be the same byte for byte. The outputs are
small (400x300). The two large JPEG outputs of the memory cases are compared too.

The pictures are made here (no packages needed) and turned into the input files by the AFTER build. The exit
status is 0 when every file is the same.

Usage: /usr/bin/python3 bench/edited_job_before_after.py BEFORE AFTER [--trials N] [--threads N] [--work DIR]
  e.g. bench/edited_job_before_after.py /work/main/build/bench/resize-job build/bench/resize-job
"""

import argparse
import filecmp
import math
import pathlib
import statistics
import struct
import subprocess
import sys
import tempfile
import zlib

MIB = 1024 * 1024
BIG_PICTURE = (1500, 1000)  # enlarged to the 6000x4000 JPEG
TABLE_PICTURE = (960, 640)
TABLE_OUTPUT = ("400", "300")

CROP = "--crop=0.13;0.2;0.6;0.5"
EDITS = [
    ("none", []),
    ("crop", [CROP]),
    ("upper half", ["--crop=0;0;1;0.5"]),
    ("flip", ["--fliphorz"]),
    ("crop + flip", [CROP, "--fliphorz"]),
    ("turn", ["--rotate=90"]),
    ("crop + turn", [CROP, "--rotate=270"]),
    ("upside down", ["--fliphorz", "--rotate=180"]),
]
# Each input file with the outputs written from it.
TABLE_INPUTS = [("in8.jpg", ["jpg", "bmp"]), ("in16.tif", ["png", "tif"]), ("in16.png", ["tif", "bmp"])]


def picture_rows(width, height, maximum):
    """Rows of RGB samples up to maximum: shading, a disc, fine stripes and a little grain."""
    scale = width / 1500
    for y in range(height):
        row = []
        cos_y = math.cos(y * 0.006 / scale)
        for x in range(width):
            shade = 0.5 + 0.35 * math.sin(x * 0.004 / scale) * cos_y
            if math.hypot(x - 500 * scale, y - 450 * scale) < 260 * scale:
                value = 0.9 - 0.3 * shade
            elif x > 1000 * scale and ((x // 3) + (y // 7)) % 2 == 0:
                value = 0.15
            else:
                value = shade
            grain = ((x * 7919 + y * 104729) * 2654435761 >> 13) % 9 - 4
            for channel in range(3):
                sample = (value * (0.8 + 0.1 * channel) * 255 + grain) * maximum / 255
                row.append(min(max(int(sample), 0), maximum))
        yield row


def write_tga(path, width, height):
    """An uncompressed 24-bit TGA stored top row first."""
    with open(path, "wb") as out:
        out.write(struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 24, 0x20))
        for row in picture_rows(width, height, 255):
            bgr = bytearray(len(row))
            bgr[0::3], bgr[1::3], bgr[2::3] = row[2::3], row[1::3], row[0::3]
            out.write(bgr)


def write_png16(path, width, height):
    """A 16-bit RGB PNG."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = bytearray()
    for row in picture_rows(width, height, 65535):
        raw += b"\0" + struct.pack(f">{len(row)}H", *row)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 16, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 6)))
        out.write(chunk(b"IEND", b""))


# resize-job's own options beside the output: --threads N when given.
JOB_OPTIONS = []


def job(build, source, target, width, height, edit=(), method="lanczos"):
    return [build, "--out", str(target), "--exists", "overwrite", *JOB_OPTIONS, "--", "-i", str(source), "-w",
            width, "-h", height, "-m", method, *edit]


def run(command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)


def measured(command):
    """Peak resident memory (KiB) and wall time (s) of one run."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M %e", *command], check=True, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    peak, wall = result.stderr.strip().splitlines()[-1].split()
    return int(peak), float(wall)


def make_inputs(after, work):
    write_tga(work / "big.tga", *BIG_PICTURE)
    run(job(after, work / "big.tga", work / "big.jpg", "6000", "4000"))
    write_tga(work / "pic8.tga", *TABLE_PICTURE)
    write_png16(work / "in16.png", *TABLE_PICTURE)
    size = [str(side) for side in TABLE_PICTURE]
    run(job(after, work / "pic8.tga", work / "in8.jpg", *size, method="nn"))
    run(job(after, work / "in16.png", work / "in16.tif", *size, method="nn"))


def memory_table(builds, work, trials):
    # The reference: the same upper half as a file of its own, which any build streams.
    run(job(builds["after"], work / "big.jpg", work / "top.jpg", "6000", "2000", ["--crop=0;0;1;0.5"], "nn"))
    cases = [("whole, reduced to 1500x1000", "big.jpg", ("1500", "1000"), []),
             ("upper half, reduced to 1500x500", "big.jpg", ("1500", "500"), ["--crop=0;0;1;0.5"]),
             ("(6000x2000 file of it, the same)", "top.jpg", ("1500", "500"), [])]
    peaks, walls = {}, {}
    for _ in range(trials):
        for index, (_, source, size, edit) in enumerate(cases):
            for label, build in builds.items():
                peak, wall = measured(job(build, work / source, work / f"big-{label}-{index}.jpg", *size, edit))
                peaks.setdefault((label, index), []).append(peak / 1024)
                walls.setdefault((label, index), []).append(wall)
    print(f"6000x4000 JPEG -> JPEG, Lanczos, {trials} trials: peak memory median / largest (MiB), smallest wall")
    print(f"{'case':34} {'before':>24} {'after':>24}  bytes")
    for index, (name, _, _, _) in enumerate(cases):
        same = filecmp.cmp(work / f"big-before-{index}.jpg", work / f"big-after-{index}.jpg", shallow=False)
        cells = [f"{statistics.median(peaks[label, index]):5.1f} / {max(peaks[label, index]):5.1f} "
                 f"{min(walls[label, index]):5.2f} s" for label in builds]
        print(f"{name:34} {cells[0]:>24} {cells[1]:>24}  {'same' if same else 'DIFFERENT'}")
    # Thread timing moves a run's peak by a few MiB either way: the medians are compared, beside the spread.
    whole, crop, own = (statistics.median(peaks["after", index]) for index in range(3))
    spread = max(peaks["after", 0]) - min(peaks["after", 0])
    print(f"after, crop minus whole: {crop - whole:+.1f} MiB; crop minus its own file: {crop - own:+.1f} MiB; "
          f"the whole runs spread {spread:.1f} MiB; goal {'met' if crop <= whole else 'NOT met'}")


def bytes_table(builds, work):
    print(f"\nEdits, each input resized to {'x'.join(TABLE_OUTPUT)}, Lanczos: before against after")
    print(f"{'edit':14} {'input':10} {'output':6} {'bytes':>9}  result")
    different = 0
    for name, edit in EDITS:
        for source, outputs in TABLE_INPUTS:
            for extension in outputs:
                files = {label: work / f"edit-{label}.{extension}" for label in builds}
                for label, build in builds.items():
                    run(job(build, work / source, files[label], *TABLE_OUTPUT, edit))
                same = filecmp.cmp(files["before"], files["after"], shallow=False)
                different += not same
                size = files["after"].stat().st_size
                print(f"{name:14} {source:10} {extension:6} {size:9}  {'same' if same else 'DIFFERENT'}")
    print(f"{different} of {len(EDITS) * sum(len(outputs) for _, outputs in TABLE_INPUTS)} files differ")
    return different == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--trials", type=int, default=5)
    parser.add_argument("--threads", type=int, help="threads of the method (by default it chooses)")
    parser.add_argument("--work", help="a folder for the files (a temporary one by default)")
    arguments = parser.parse_args()
    if arguments.threads:
        JOB_OPTIONS.extend(["--threads", str(arguments.threads)])
    builds = {"before": arguments.before, "after": arguments.after}
    with tempfile.TemporaryDirectory(prefix="edited-job-") as temporary:
        work = pathlib.Path(arguments.work or temporary)
        work.mkdir(parents=True, exist_ok=True)
        make_inputs(arguments.after, work)
        memory_table(builds, work, arguments.trials)
        same = bytes_table(builds, work)
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
