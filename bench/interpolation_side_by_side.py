#!/usr/bin/python3
"""Lanczos, 1500 x 1000 RGB enlarged to 6000 x 4000, side by side: this program's kernel method (the
interpolation benchmark: in memory, 8-bit samples, no unsharp mask), Pillow's Image.resize(..., LANCZOS) and
libvips' `vips resize ... --kernel lanczos3`. Prints the median wall time and processor time of several
trials.

The vips command reads and writes files (PPM in, uncompressed .v out); a `vips copy` of the same input into the
same output format is timed too, so that its file work can be told apart from its resizing.

Usage: /usr/bin/python3 bench/interpolation_side_by_side.py [--bench PATH/interpolation_bench] [--trials N]
"""

import argparse
import json
import os
import statistics
import subprocess
import tempfile
import time

import numpy
from PIL import Image

from side_by_side_support import run_measured

SOURCE_SIZE = (1500, 1000)
TARGET_SIZE = (6000, 4000)


def time_command(command):
    """Wall and processor seconds of one run of a command."""
    run = run_measured(command)
    return run.wall, run.cpu


def time_pillow(image):
    cpu = time.process_time()
    start = time.perf_counter()
    image.resize(TARGET_SIZE, Image.LANCZOS)
    return time.perf_counter() - start, time.process_time() - cpu


def median_ms(trials, run):
    walls, cpus = zip(*(run() for _ in range(trials)))
    return statistics.median(walls) * 1000, statistics.median(cpus) * 1000


def time_ours(bench, threads, trials):
    """Median wall and processor milliseconds of the benchmark case, one run per repetition."""
    output = subprocess.run(
        [bench, f"--benchmark_filter=^lanczos/enlarge4x/8bit/threads:{threads}/", "--benchmark_format=json",
         f"--benchmark_repetitions={trials}", "--benchmark_min_time=0"],
        check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(output)["benchmarks"] if b.get("run_type") == "iteration"]
    megapixels = TARGET_SIZE[0] * TARGET_SIZE[1] / 1e6
    return (statistics.median(b["ms/MP"] for b in runs) * megapixels,
            statistics.median(b["cpu_ms"] for b in runs))


def main():
    default_bench = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build-e2-rel", "bench",
                                 "interpolation_bench")
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", default=default_bench)
    parser.add_argument("--trials", type=int, default=5)
    args = parser.parse_args()

    pixels = numpy.random.default_rng(42).integers(0, 256, (SOURCE_SIZE[1], SOURCE_SIZE[0], 3), dtype=numpy.uint8)
    image = Image.fromarray(pixels, "RGB")
    rows = []
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "source.ppm")
        target = os.path.join(folder, "target.v")
        image.save(source)
        rows.append(("libvips resize (files in and out)", "all", *median_ms(args.trials, lambda: time_command(
            ["vips", "resize", source, target, "4", "--kernel", "lanczos3"]))))
        rows.append(("libvips copy (its file work alone)", "all", *median_ms(args.trials, lambda: time_command(
            ["vips", "copy", source, target]))))
    rows.append(("Pillow Image.resize LANCZOS", "1", *median_ms(args.trials, lambda: time_pillow(image))))
    for threads in ("1", "auto"):
        rows.append(("Orvale Lanczos (in memory)", threads, *time_ours(args.bench, threads, args.trials)))

    print(f"Lanczos {SOURCE_SIZE[0]}x{SOURCE_SIZE[1]} -> {TARGET_SIZE[0]}x{TARGET_SIZE[1]} RGB 8-bit, "
          f"median of {args.trials} trials, {os.cpu_count()} processors, load {os.getloadavg()[0]:.1f}")
    print(f"{'':38} {'threads':>7} {'wall ms':>8} {'CPU ms':>8}")
    for name, threads, wall, cpu in rows:
        print(f"{name:38} {threads:>7} {wall:8.0f} {cpu:8.0f}")


if __name__ == "__main__":
    main()
