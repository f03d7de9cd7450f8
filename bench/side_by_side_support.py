"""What the side-by-side scripts share: the test picture and measuring one run of another program."""

import dataclasses
import os
import subprocess
import sys

import numpy

# The picture is drawn for this size and scaled to any other, so that every size shows the same scene.
PICTURE_WIDTH, PICTURE_HEIGHT = 1500, 1000


def test_picture(width=PICTURE_WIDTH, height=PICTURE_HEIGHT, bits=8):
    """RGB samples (uint8, or uint16 for bits=16): shading, a disc, fine stripes and a little grain."""
    scale = width / PICTURE_WIDTH
    y, x = numpy.mgrid[0:height, 0:width].astype(numpy.float64)
    shade = 0.5 + 0.35 * numpy.sin(x * 0.004 / scale) * numpy.cos(y * 0.006 / scale)
    disc = numpy.hypot(x - 500 * scale, y - 450 * scale) < 260 * scale
    stripes = (x > 1000 * scale) & (((x // 3) + (y // 7)) % 2 == 0)
    value = numpy.where(disc, 0.9 - 0.3 * shade, numpy.where(stripes, 0.15, shade))
    grain = numpy.random.default_rng(5).integers(-4, 5, size=(height, width, 3))
    channels = numpy.stack([255 * value * (0.8 + 0.1 * c) for c in range(3)], axis=2)
    eight_bit = numpy.clip(channels + grain, 0, 255)
    if bits == 8:
        return eight_bit.astype(numpy.uint8)
    # Sixteen bits keep the fine shading that eight bits round away.
    return numpy.clip((channels + grain) * 257, 0, 65535).astype(numpy.uint16)


@dataclasses.dataclass
class Measurement:
    wall: float  # seconds
    cpu: float  # user + system seconds of the child
    peak_kib: int  # the child's peak resident memory


# Linux counts into a child's peak memory the memory of the process that started it, and this script holds
# pictures: children are started by a small launcher instead, which reports their use on the given pipe.
LAUNCHER = """
import os, sys, time
report, command = int(sys.argv[1]), sys.argv[2:]
start = time.perf_counter()
pid = os.fork()
if pid == 0:
    try:
        os.execvp(command[0], command)
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
os.write(report, f"{time.perf_counter() - start} {usage.ru_utime + usage.ru_stime} {usage.ru_maxrss}".encode())
sys.exit(os.waitstatus_to_exitcode(status))
"""


def run_measured(command, env=None):
    """One run of a command, its output dropped; fails when the command does."""
    read_end, write_end = os.pipe()
    with os.fdopen(read_end, "rb") as report:
        try:
            process = subprocess.run([sys.executable, "-S", "-c", LAUNCHER, str(write_end), *command], env=env,
                                     pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        finally:
            os.close(write_end)
        if process.returncode != 0:
            raise subprocess.CalledProcessError(process.returncode, command, stderr=process.stderr)
        wall, cpu, peak_kib = report.read().split()
    return Measurement(float(wall), float(cpu), int(peak_kib))
