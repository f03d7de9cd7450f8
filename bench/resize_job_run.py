"""One measured run of resize-job on a file of the large-open comparisons: the wall time, the peak memory and
what became of the file (written, refused with the first error, stopped at the time-out)."""

import argparse
import pathlib
import re
import subprocess
import tempfile


def run_resize_job(binary, source, work, timeout, edits=()):
    """(seconds, peak KiB, outcome) of `resize-job --out o.png -- -i SOURCE -w 64 EDITS`."""
    output = work / "o.png"
    output.unlink(missing_ok=True)
    command = ["/usr/bin/time", "-f", "TIME %e %M", "timeout", "-s", "KILL", str(timeout), binary, "--out",
               str(output), "--", "-i", str(source), "-w", "64"] + list(edits)
    result = subprocess.run(command, capture_output=True, text=True, errors="replace")
    seconds, peak = re.search(r"TIME ([\d.]+) (\d+)", result.stderr).groups()
    errors = [line.split(": ", 2)[-1] for line in result.stderr.splitlines() if "Error:" in line]
    if output.exists():
        outcome = "written"
    elif "-test" in edits and result.returncode == 0:
        outcome = "tested"
    elif result.returncode < 0 or "Command terminated by signal" in result.stderr:
        outcome = "stopped after %d s" % timeout
    else:
        outcome = errors[0] if errors else "nothing written"
    return float(seconds), int(peak), outcome


def compare_builds(description, makers, timeout):
    """The command line of a before-and-after comparison: each file that `makers` names made in a temporary
    folder, run through both builds, and a Markdown table of the best wall time, the peak memory and the outcome."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--trials", type=int, default=1)
    parser.add_argument("--timeout", type=int, default=timeout)
    parser.add_argument("--work")
    parser.add_argument("--only", nargs="*", help="file names of the cases to run")
    options = parser.parse_args()
    builds = [b for b in ("before", "after") if getattr(options, b) != "-"]
    names = options.only or list(makers)
    with tempfile.TemporaryDirectory(dir=options.work) as folder:
        work = pathlib.Path(folder)
        print("| file | " + " | ".join(builds) + " |\n|---|" + "---|" * len(builds))
        for name in names:
            (work / name).write_bytes(makers[name]())
            best = {}
            for _ in range(options.trials):
                for build in builds:
                    seconds, peak, outcome = run_resize_job(getattr(options, build), work / name, work, options.timeout)
                    old = best.get(build, (seconds, peak, outcome))
                    best[build] = (min(old[0], seconds), max(old[1], peak), outcome)
            cells = ["%.2f s, %d MiB, %s" % (s, p // 1024, o) for s, p, o in (best[b] for b in builds)]
            print("| %s (%d bytes) | %s |" % (name, (work / name).stat().st_size, " | ".join(cells)), flush=True)
            (work / name).unlink()
