#!/usr/bin/python3
"""The processor time of each thread of a command, read from /proc/PID/task/*/stat every few milliseconds
while it runs (a thread's last reading is kept after it ends, so a thread that ends is short by at most one
interval), then the command's wall and whole user and system times.

Usage: /usr/bin/python3 bench/thread_times.py [--interval S] -- COMMAND ARGS...
  e.g. bench/thread_times.py -- build/bench/resize-job --out /tmp/o.png --exists overwrite -- \
       -i /tmp/flat20000.png -w 200 -h 200 -m lanczos --settings=-nousm
"""

import argparse
import os
import resource
import subprocess
import time

TICKS = os.sysconf("SC_CLK_TCK")


def read_threads(pid, seen):
    """Updates seen[tid] = (name, user s, system s) for every thread of the process that can be read."""
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as stat:
                text = stat.read()
        except OSError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text[text.rindex(")") + 2:].split()
        seen[int(tid)] = (name, int(fields[11]) / TICKS, int(fields[12]) / TICKS)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--interval", type=float, default=0.005)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    seen = {}
    start = time.monotonic()
    process = subprocess.Popen(command)
    while process.poll() is None:
        read_threads(process.pid, seen)
        time.sleep(options.interval)
    wall = time.monotonic() - start
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    print("| thread | user s | system s |\n|---|---|---|")
    for tid, (name, user, system) in sorted(seen.items()):
        if user + system > 0:
            print(f"| {tid} {name} | {user:.2f} | {system:.2f} |")
    print(f"| whole run (wall {wall:.2f} s, peak {usage.ru_maxrss // 1024} MiB, status {process.returncode}) "
          f"| {usage.ru_utime:.2f} | {usage.ru_stime:.2f} |")


if __name__ == "__main__":
    main()
