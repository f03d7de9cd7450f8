#!/usr/bin/python3
"""The headless job runner, resize-job, side by side with Pillow, ImageMagick and libvips: enlarging and reducing
8- and 16-bit pictures from and to PNG, TIFF and JPEG files. Every tool is a process of its own that reads one
file and writes one, with Lanczos (3 lobes, no sharpening; libvips without its box pre-shrink). Each writes with
our writers' settings: JPEG quality 100, PNG compression level 1, uncompressed TIFF. Prints the median wall and
processor time (user + system) and the largest peak resident memory of the trials, and each tool's ratios to
ours; "bits out" is the sample depth of the written file (Pillow has no 16-bit RGB mode). "PSNR dB" is each
tool's output against ours (both read as 16-bit RGB by ImageMagick, peak 65535), so that a speed row never
compares unlike results.

With --corvane the script compares two of our own methods instead: Corvane with its "Generic" preset against
Lanczos with the same unsharp masking (intensity 1, radius 2.5), enlarging by 4 and by 3.33; the ratios are then
Corvane's to that Lanczos.

The tools run with their own thread defaults (all processors they may use), or all with N threads when
--threads N is given; --cores 0,1 confines every tool to those processors (`taskset -c 0,1`), for the two-core
figures. ImageMagick runs under Debian's resource policy, as installed.

Usage: /usr/bin/python3 bench/job_side_by_side.py [--job PATH/resize-job] [--trials N] [--threads N]
                                                  [--cores LIST] [--only TEXT] [--corvane]
"""

import argparse
import dataclasses
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile

import numpy

from PIL import Image

from side_by_side_support import run_measured, test_picture

HERE = pathlib.Path(__file__).resolve().parent
SMALL, LARGE = (1500, 1000), (6000, 4000)
MIB = 1024 * 1024


@dataclasses.dataclass(frozen=True)
class Case:
    source_size: tuple
    target_size: tuple
    bits: int
    source_type: str
    target_type: str

    def __str__(self):
        action = "enlarge" if self.target_size[0] > self.source_size[0] else "reduce"
        return (f"{action} {self.source_size[0]}x{self.source_size[1]} -> {self.target_size[0]}x"
                f"{self.target_size[1]}, {self.bits}-bit RGB, {self.source_type.upper()} -> "
                f"{self.target_type.upper()}")


# The first case is the memory goal: ours may take no more memory than libvips, which streams.
CASES = [
    Case(SMALL, LARGE, 8, "png", "tif"),
    Case(SMALL, LARGE, 16, "png", "tif"),
    Case(SMALL, LARGE, 16, "tif", "png"),
    Case(SMALL, LARGE, 8, "jpg", "jpg"),
    Case(LARGE, SMALL, 8, "tif", "png"),
    Case(LARGE, SMALL, 16, "tif", "tif"),
    Case(LARGE, SMALL, 16, "png", "png"),
    Case(LARGE, SMALL, 8, "jpg", "jpg"),
    # The non-integer scales users type: every output column and row has its own fraction.
    Case(SMALL, (5000, 3333), 8, "tif", "tif"),
    Case(SMALL, (1650, 1100), 8, "tif", "tif"),
    Case(LARGE, (3529, 2353), 8, "tif", "tif"),
    Case(LARGE, (1700, 1133), 8, "tif", "tif"),
    Case(LARGE, (1700, 1133), 8, "jpg", "jpg"),
    # The 8-bit enlargement into the lossless format most users save to.
    Case(SMALL, LARGE, 8, "tif", "png"),
]

# The enlargements of the Corvane comparison: by 4 and by 3.33.
CORVANE_CASES = [CASES[0], CASES[8]]
# Both with the unsharp masking of Corvane's "Generic" preset, whose other values are written out as well.
CORVANE_METHODS = [("Orvale Lanczos, unsharp masking", "lanczos", "-in 1 -ra 2.5"),
                   ('Orvale Corvane "Generic"', "corvane", "-in 1 -ra 2.5 -de 5 -st 50 -se 40 -aa 0")]

PILLOW_SCRIPT = """
import sys
from PIL import Image
source, target, width, height = sys.argv[1:]
options = {"jpg": {"quality": 100}, "png": {"compress_level": 1}, "tif": {}}[target.rsplit(".", 1)[1]]
Image.open(source).resize((int(width), int(height)), Image.LANCZOS).save(target, **options)
"""
MAGICK_OPTIONS = {"jpg": ["-quality", "100"], "png": ["-define", "png:compression-level=1"],
                  "tif": ["-compress", "none"]}
VIPS_OPTIONS = {"jpg": "[Q=100]", "png": "[compression=1]", "tif": "[compression=none]"}


@dataclasses.dataclass
class Tool:
    name: str
    command: object  # (case, source, target) -> argument list
    thread_variable: str = ""  # the environment variable that sets its thread count


def find_imagemagick():
    """ImageMagick's program; a `convert` earlier on the path may be another program of that name."""
    for candidate in (shutil.which("magick"), "/usr/bin/convert", shutil.which("convert")):
        if candidate and os.access(candidate, os.X_OK):
            version = subprocess.run([candidate, "-version"], capture_output=True, text=True).stdout
            if "ImageMagick" in version:
                return candidate
    return None


def job_takes_threads(job):
    usage = subprocess.run([job], capture_output=True, text=True).stderr
    return "--threads" in usage


def make_tools(job, threads):
    magick = find_imagemagick()
    thread_arguments = ["--threads", str(threads)] if threads and job_takes_threads(job) else []

    def ours(case, source, target):
        width, height = case.target_size
        return [job, "--out", target, "--exists", "overwrite", *thread_arguments, "--", "-i", source,
                "-w", str(width), "-h", str(height), "-m", "lanczos", "--settings=-nousm"]

    def pillow(case, source, target):
        return ["/usr/bin/python3", "-c", PILLOW_SCRIPT, source, target, *map(str, case.target_size)]

    def imagemagick(case, source, target):
        width, height = case.target_size
        return [magick, source, "-filter", "Lanczos", "-resize", f"{width}x{height}!",
                *MAGICK_OPTIONS[case.target_type], target]

    def vips(case, source, target):
        scale = case.target_size[0] / case.source_size[0]
        vertical = case.target_size[1] / case.source_size[1]
        return ["vips", "resize", source, target + VIPS_OPTIONS[case.target_type], str(scale),
                "--vscale", str(vertical), "--kernel", "lanczos3", "--gap", "0"]

    tools = [Tool("Orvale resize-job" + (f" --threads {threads}" if thread_arguments else ""), ours)]
    tools.append(Tool("Pillow LANCZOS", pillow))
    if magick:
        tools.append(Tool("ImageMagick -filter Lanczos", imagemagick, "MAGICK_THREAD_LIMIT"))
    if shutil.which("vips"):
        tools.append(Tool("libvips resize lanczos3", vips, "VIPS_CONCURRENCY"))
    return tools


def make_corvane_tools(job, threads):
    """Our Lanczos with unsharp masking first, the reference of the ratios, then Corvane "Generic"."""
    thread_arguments = ["--threads", str(threads)] if threads and job_takes_threads(job) else []

    def tool(name, method, settings):
        def command(case, source, target):
            width, height = case.target_size
            return [job, "--out", target, "--exists", "overwrite", *thread_arguments, "--", "-i", source,
                    "-w", str(width), "-h", str(height), "-m", method, f"--settings={settings}"]
        return Tool(name, command)

    return [tool(*method) for method in CORVANE_METHODS]


def write_source(folder, case):
    """The case's input file, made once per size, depth and type."""
    width, height = case.source_size
    path = folder / f"source-{width}x{height}-{case.bits}bit.{case.source_type}"
    if path.exists():
        return str(path)
    pixels = test_picture(width, height, case.bits)
    if case.bits == 8:
        Image.fromarray(pixels).save(path, quality=95)
        return str(path)
    # Pillow writes no 16-bit RGB: a 16-bit PPM, which libvips turns into the file type.
    portable = folder / "source16.ppm"
    with open(portable, "wb") as output:
        output.write(f"P6 {width} {height} 65535\n".encode())
        output.write(pixels.astype(">u2").tobytes())
    subprocess.run(["vips", "copy", str(portable), str(path)], check=True)
    portable.unlink()
    return str(path)


def describe_output(path, case):
    """The written file's sample depth, or what is wrong with it."""
    header = subprocess.run(["vipsheader", path], capture_output=True, text=True, check=True).stdout
    size, sample = header.split(": ", 1)[1].split(",")[0].split()
    if size != f"{case.target_size[0]}x{case.target_size[1]}":
        return f"size {size}!"
    return {"uchar": "8", "ushort": "16"}.get(sample, sample)


@dataclasses.dataclass
class Row:
    tool: str
    wall: float = 0.0
    cpu: float = 0.0
    peak_mib: float = 0.0
    output_mb: float = 0.0
    bits: str = ""
    failure: str = ""
    pixels: object = None  # the output as floats, to compare with ours
    psnr: str = "     -"


def measure(tool, case, source, target, trials, threads, cores):
    env = dict(os.environ)
    if threads and tool.thread_variable:
        env[tool.thread_variable] = str(threads)
    command = tool.command(case, source, target)
    if cores:
        command = ["taskset", "-c", cores, *command]
    try:
        runs = [run_measured(command, env) for _ in range(trials)]
    except subprocess.CalledProcessError as error:
        lines = (error.stderr or b"").decode(errors="replace").strip().splitlines()
        return Row(tool.name, failure="failed: " + (lines[-1] if lines else f"status {error.returncode}"))
    row = Row(tool.name, statistics.median(r.wall for r in runs), statistics.median(r.cpu for r in runs),
              max(r.peak_kib for r in runs) / 1024, os.path.getsize(target) / 1e6, describe_output(target, case),
              pixels=read_pixels(target, case))
    os.unlink(target)
    return row


def read_pixels(path, case):
    """The written picture as 16-bit RGB floats, read by ImageMagick; None without it."""
    magick = find_imagemagick()
    if not magick:
        return None
    raw = subprocess.run([magick, path, "-depth", "16", "-endian", "LSB", "rgb:-"], capture_output=True).stdout
    width, height = case.target_size
    samples = numpy.frombuffer(raw, dtype="<u2")
    return samples.astype(numpy.float64) if samples.size == width * height * 3 else None


def add_psnr(rows):
    """Each tool's PSNR against ours."""
    ours = rows[0].pixels
    for row in rows[1:]:
        if ours is None or row.pixels is None:
            continue
        mse = numpy.mean((row.pixels - ours) ** 2)
        row.psnr = f"{10 * numpy.log10(65535.0 ** 2 / mse):6.1f}" if mse else "  same"


def ratio(value, reference):
    return f"{value / reference:6.2f}" if reference else "     -"


def print_case(case, rows):
    print(f"\n{case}")
    print(f"  {'':34} {'wall s':>7} {'CPU s':>7} {'peak MiB':>9} {'out MB':>7} {'bits out':>8}"
          f" {'wall/ours':>9} {'CPU/ours':>8} {'mem/ours':>8} {'PSNR dB':>7}")
    ours = rows[0]
    for row in rows:
        if row.failure:
            print(f"  {row.tool:34} {row.failure}")
            continue
        print(f"  {row.tool:34} {row.wall:7.2f} {row.cpu:7.2f} {row.peak_mib:9.0f} {row.output_mb:7.1f}"
              f" {row.bits:>8} {ratio(row.wall, ours.wall):>9} {ratio(row.cpu, ours.cpu):>8}"
              f" {ratio(row.peak_mib, ours.peak_mib):>8} {row.psnr:>7}")


def print_memory_goal(rows):
    ours = rows[0]
    vips = next((row for row in rows if row.tool.startswith("libvips") and not row.failure), None)
    if ours.failure or vips is None:
        print("\nMemory goal: not measured")
        return
    verdict = "met" if ours.peak_mib <= vips.peak_mib else "NOT met"
    print(f"\nMemory goal ({CASES[0]}: ours no more than libvips): {verdict}, "
          f"{ours.peak_mib:.0f} MiB against {vips.peak_mib:.0f} MiB")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--job", default=str(HERE.parent / "build" / "bench" / "resize-job"))
    parser.add_argument("--trials", type=int, default=3)
    parser.add_argument("--threads", type=int, default=0, help="threads for every tool (0: each its default)")
    parser.add_argument("--cores", default="", help="run every tool on these processors only (taskset -c LIST)")
    parser.add_argument("--only", default="", help="run only the cases whose description holds this text")
    parser.add_argument("--corvane", action="store_true",
                        help='Corvane "Generic" against our Lanczos with the same unsharp masking')
    args = parser.parse_args()

    tools = make_corvane_tools(args.job, args.threads) if args.corvane else make_tools(args.job, args.threads)
    cases = [case for case in (CORVANE_CASES if args.corvane else CASES) if args.only in str(case)]
    print(f"Median of {args.trials} trials (peak memory: the largest), {os.cpu_count()} processors, "
          f"load {os.getloadavg()[0]:.1f} at the start; threads: {args.threads or 'each tool its default'}; "
          f"processors: {args.cores or 'all'}")
    empty = run_measured(["true"])
    print(f"Measuring alone (a run of `true`): {empty.wall * 1000:.0f} ms wall, {empty.peak_kib / 1024:.0f} MiB peak")
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        for case in cases:
            source = write_source(folder, case)
            target = str(folder / f"target.{case.target_type}")
            rows = [measure(tool, case, source, target, args.trials, args.threads, args.cores) for tool in tools]
            add_psnr(rows)
            print_case(case, rows)
            if case == CASES[0] and not args.corvane:
                print_memory_goal(rows)
            sys.stdout.flush()


if __name__ == "__main__":
    main()
