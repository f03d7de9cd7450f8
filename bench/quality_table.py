#!/usr/bin/python3
"""Runs the quality harness and prints its table.

Usage: quality_table.py [build folder with bench/quality_bench, default build-c1-rel]

The pictures are written to a temporary folder (bench/quality_images.py), every picture is reduced 2x, 3x and
4x by area averaging and enlarged back with each method (bench/quality_bench.cpp); the table gives the mean
over the photographs and over the drawings of PSNR (dB) and SSIM of the luma, and of the overshoot beyond the
original's local 3 x 3 range (mean luma levels; share of pixels more than one level beyond)."""

import collections
import json
import os
import pathlib
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
METHODS = ["nn", "bilinear", "hermite", "bell", "mitchell", "catmullrom", "bspline", "bicubic", "lanczos",
           "corvane", "corvane-de0"]


def run_harness(program, folder):
    subprocess.run([sys.executable, str(HERE / "quality_images.py"), folder], check=True, stdout=subprocess.DEVNULL)
    output = subprocess.run([program, "--benchmark_format=json"], check=True, capture_output=True, text=True,
                            env=dict(os.environ, ORVALE_QUALITY_IMAGES=folder)).stdout
    return json.loads(output)["benchmarks"]


def group_means(cases):
    """{(group, factor, method): {counter: mean}} with group "photos" or "drawings"."""
    sums = collections.defaultdict(lambda: collections.defaultdict(list))
    for case in cases:
        _, picture, factor, method = case["name"].split("/")[:4]
        group = "photos" if picture.startswith("photo-") else "drawings"
        for counter in ("PSNR", "SSIM", "overshoot", "beyond1%"):
            sums[(group, factor, method)][counter].append(case[counter])
    return {key: {c: sum(v) / len(v) for c, v in counters.items()} for key, counters in sums.items()}


def print_table(means, group, pictures):
    print(f"\n{group} ({pictures}): PSNR dB / SSIM / overshoot levels / % pixels beyond 1 level")
    print(f"{'method':<12}" + "".join(f"| {'x' + str(f):^31}" for f in (2, 3, 4)))
    for method in METHODS:
        cells = []
        for factor in ("x2", "x3", "x4"):
            m = means[(group, factor, method)]
            cells.append(f"| {m['PSNR']:6.2f} {m['SSIM']:.4f} {m['overshoot']:6.3f} {m['beyond1%']:6.2f}% ")
        print(f"{method:<12}" + "".join(cells))


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else HERE.parent / "build-c1-rel")
    with tempfile.TemporaryDirectory() as folder:
        cases = run_harness(str(build / "bench" / "quality_bench"), folder)
        pictures = sorted({case["name"].split("/")[1] for case in cases})
    means = group_means(cases)
    for group, prefix in (("photos", True), ("drawings", False)):
        names = [p for p in pictures if p.startswith("photo-") == prefix]
        print_table(means, group, ", ".join(names))


if __name__ == "__main__":
    main()
