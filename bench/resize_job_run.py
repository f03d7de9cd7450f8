"""One measured run of resize-job on a file of the large-open comparisons: the wall time, the peak memory and
what became of the file (written, refused with the first error, stopped at the time-out)."""

import re
import subprocess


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
