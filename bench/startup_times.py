#!/usr/bin/env python3
"""Start-up and preview times of the real program under Xvfb, and its peak memory.

Runs build/bench/startup-probe (the real application, started with a photo as a user starts it) several
times, each in a fresh home and under a virtual display of its own, and prints each run's figures and the
median of each: the time to the window, to the end of the first preview, the preview's delay after a size
change (its 750 ms quiet period included), and the peak resident memory. With --settings, each run starts
with a large settings file made for it: 100 000 recent images, or one 10 MB line.

    python3 bench/startup_times.py [--build build] [--runs 5] [--photo PATH] [--settings recent|line]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

FIGURES = re.compile(r"window ([\d.]+) s, first preview ([\d.]+) s, "
                     r"preview after a size change ([\d.]+) s, peak memory ([\d.]+) MB")
NAMES = ["time to the window (s)", "time to the first preview (s)",
         "preview after a size change (s)", "peak memory (MB)"]


def write_settings(home, kind):
    folder = os.path.join(home, ".config", "Quorbel")
    os.makedirs(folder)
    if kind == "recent":
        text = "[Recent Images]\n" + "".join(f"file{n}=/nowhere/{n}.png\n" for n in range(1, 100001))
    else:
        text = "OutputFormat=" + "x" * (10 << 20) + "\n"
    with open(os.path.join(folder, "Orvale Professional.conf"), "w") as out:
        out.write(text)


def run_once(probe, photo, settings):
    with tempfile.TemporaryDirectory() as home:
        if settings:
            write_settings(home, settings)
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           LANG="C.UTF-8", LC_ALL="", LANGUAGE="")
        environment.pop("DISPLAY", None)
        copy = os.path.join(home, "photo" + os.path.splitext(photo)[1])
        shutil.copyfile(photo, copy)
        result = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", probe, copy],
                                env=environment, capture_output=True, text=True, timeout=300)
        found = FIGURES.search(result.stdout)
        if result.returncode != 0 or not found:
            sys.exit(f"the probe failed ({result.returncode}):\n{result.stdout}{result.stderr}")
        return [float(value) for value in found.groups()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--photo", help="the photo to start with (default: the example image)")
    parser.add_argument("--settings", choices=["recent", "line"], help="start with a large settings file")
    arguments = parser.parse_args()
    probe = os.path.join(arguments.build, "bench", "startup-probe")
    photo = arguments.photo or os.path.join(arguments.build, "share", "orvale", "example.jpg")
    runs = []
    for number in range(arguments.runs):
        figures = run_once(probe, photo, arguments.settings)
        runs.append(figures)
        print(f"run {number + 1}: " + ", ".join(f"{name} {value:.3f}" for name, value in zip(NAMES, figures)))
    print("median: " + ", ".join(f"{name} {statistics.median(column):.3f}"
                                 for name, column in zip(NAMES, zip(*runs))))


if __name__ == "__main__":
    main()
