#!/bin/sh
# Runs every fuzz target of a fuzz build for the given number of seconds, up to `jobs` targets at a time
# (default: one per processor), each over a working corpus of its own (kept between runs) and its seed
# corpus fuzz/corpus/<format>/. Fails when any target finds a crash, a leak or a hang; the input is kept
# under <build>/fuzz/run/artifacts/<format>/.
# Usage: run-fuzzers.sh <fuzz build folder> <seconds> [jobs]
set -eu

build=$1
seconds=$2
jobs=${3:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
work="$build/fuzz/run"
failed=""

# Starts one target in the background.
start() {
    mkdir -p "$work/corpus/$1" "$work/artifacts/$1"
    # -timeout: one input taking this long is a hang.
    "$build/fuzz/$1_fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/$1/" \
        "$work/corpus/$1" "$root/fuzz/corpus/$1" >"$work/$1.log" 2>&1 &
}

# Waits for the targets of one batch: names and process ids alternate in the arguments.
finish() {
    while [ $# -gt 0 ]; do
        if wait "$2"; then
            runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$work/$1.log")
            echo "fuzz $1: clean, $runs runs in ${seconds}s"
        else
            echo "fuzz $1: FAILED, see $work/$1.log" >&2
            tail -n 40 "$work/$1.log" >&2
            failed="$failed $1"
        fi
        shift 2
    done
}

targets=$(find "$build/fuzz" -maxdepth 1 -name '*_fuzzer' -type f | sort)
if [ -z "$targets" ]; then
    echo "run-fuzzers: no fuzz targets in $build/fuzz" >&2
    exit 1
fi

batch=""
count=0
for target in $targets; do
    name=$(basename "$target" _fuzzer)
    start "$name"
    batch="$batch $name $!"
    count=$((count + 1))
    if [ "$count" -eq "$jobs" ]; then
        finish $batch
        batch=""
        count=0
    fi
done
finish $batch

[ -z "$failed" ]
