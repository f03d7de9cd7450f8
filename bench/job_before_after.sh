#!/bin/bash
# Two builds of resize-job on one case, run in turns so that a shared machine's load falls on both alike:
# prints each build's smallest wall time and largest peak memory over the trials, and the speed-up.
#
# Usage: bench/job_before_after.sh BEFORE AFTER TRIALS CORES SOURCE TARGET WIDTH HEIGHT [METHOD SETTINGS]
#   e.g. bench/job_before_after.sh old/resize-job build/bench/resize-job 5 0,1 in.tif out.png 1500 1000
# CORES is a `taskset -c` list (0-7 for eight processors). Without METHOD and SETTINGS: Lanczos without
# sharpening, as job_side_by_side.py; with them, e.g. corvane "-in 1 -ra 2.5 -de 5 -st 50 -se 40 -aa 0".
set -euo pipefail
if [ $# -ne 8 ] && [ $# -ne 10 ]; then
    sed -n '2,8p' "$0" >&2
    exit 2
fi
before=$1 after=$2 trials=$3 cores=$4 source=$5 target=$6 width=$7 height=$8
method=${9:-lanczos} settings=${10:--nousm}
for _ in $(seq "$trials"); do
    for build in before after; do
        taskset -c "$cores" /usr/bin/time -f "$build %e %M" "${!build}" --out "$target" --exists overwrite -- \
            -i "$source" -w "$width" -h "$height" -m "$method" "--settings=$settings" 2>&1 >/dev/null | tail -1
    done
done | awk '{ if (!($1 in wall) || $2 < wall[$1]) wall[$1] = $2; if ($3 > peak[$1]) peak[$1] = $3 }
    END { printf "before %.2f s %d MiB | after %.2f s %d MiB | x%.2f\n", wall["before"], peak["before"] / 1024,
                 wall["after"], peak["after"] / 1024, wall["before"] / wall["after"] }'
