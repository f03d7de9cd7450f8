#!/usr/bin/python3
"""Side-by-side timing of one enlargement, 1500 x 1000 RGB to 6000 x 4000: our Lanczos and our Corvane
"Generic" (from bench/corvane_bench.cpp), Pillow's LANCZOS and `vips resize` (Lanczos-3). Medians of three
runs of wall time; the vips times include starting the program and reading and writing its files.

Usage: side_by_side.py [build folder with bench/corvane_bench, default build-c1-rel]"""

import json
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image

from side_by_side_support import test_picture

HERE = pathlib.Path(__file__).resolve().parent
WIDTH, HEIGHT, SCALE, RUNS = 1500, 1000, 4, 3
OUTPUT_MEGAPIXELS = WIDTH * SCALE * HEIGHT * SCALE / 1e6
OURS = {"Lanczos/With Unsharp masking": "our Lanczos", "Corvane/Generic": "our Corvane \"Generic\""}


def ours(build):
    program = build / "bench" / "corvane_bench"
    pattern = "^(" + "|".join(OURS) + ")/RGB24/1500x1000/enlarge4x"
    output = subprocess.run([str(program), "--benchmark_filter=" + pattern, "--benchmark_format=json"],
                            check=True, capture_output=True, text=True).stdout
    times = {}
    for case in json.loads(output)["benchmarks"]:
        if case.get("aggregate_name") == "median":
            name = next(label for prefix, label in OURS.items() if case["name"].startswith(prefix))
            times[name] = case["real_time"]
    return times


def median_ms(action):
    runs = []
    for _ in range(RUNS):
        start = time.perf_counter()
        action()
        runs.append((time.perf_counter() - start) * 1000)
    return statistics.median(runs)


def main():
    build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else HERE.parent / "build-c1-rel")
    times = ours(build)
    picture = Image.fromarray(test_picture(WIDTH, HEIGHT))
    times["Pillow LANCZOS"] = median_ms(lambda: picture.resize((WIDTH * SCALE, HEIGHT * SCALE), Image.LANCZOS))
    with tempfile.TemporaryDirectory() as folder:
        source, target = pathlib.Path(folder) / "in.ppm", pathlib.Path(folder) / "out.v"
        picture.save(source)
        times["vips resize"] = median_ms(
            lambda: subprocess.run(["vips", "resize", str(source), str(target), str(SCALE)], check=True))
    reference = times["our Lanczos"]
    print(f"{WIDTH} x {HEIGHT} RGB -> {WIDTH * SCALE} x {HEIGHT * SCALE}, median of {RUNS} runs (wall time)")
    print(f"{'':<22} {'ms':>9} {'ms/MP':>8} {'x our Lanczos':>14}")
    for name, ms in times.items():
        print(f"{name:<22} {ms:9.0f} {ms / OUTPUT_MEGAPIXELS:8.1f} {ms / reference:14.2f}")


if __name__ == "__main__":
    main()
