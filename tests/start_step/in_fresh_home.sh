#!/bin/bash
# Runs one start step in a home made afresh for this run alone, so that the step holds in any order and when run
# again (ctest --repeat): no run meets what an earlier run of the same step, or of another, left in the home.
# A step of a sequence starts from the home the step before it kept once it passed, copied to the same path
# (the settings name files in the home by their absolute paths).
# usage: in_fresh_home.sh HOME FROM KEEP PREPARE_WORDS [PREPARE...] PROGRAM [ARGUMENT...]
#   HOME           the step's home, removed first
#   FROM           a home kept by the step before, copied as this step's home; "-" for none
#   KEEP           where the home is kept for the next step once this step passed; "-" for nowhere
#   PREPARE_WORDS  how many of the words that follow are the command that makes the home; 0 for none
set -u
home=$1 from=$2 keep=$3 words=$4
shift 4
prepare=("${@:1:words}")
shift "$words"

rm -rf "$home" || exit 1
if [ "$keep" != - ]; then
    # A kept home of an earlier run must not stand in for this run's if this one fails.
    rm -rf "$keep" || exit 1
fi
if [ "$from" != - ]; then
    if [ ! -d "$from" ]; then
        echo "no home kept at $from: the step before this one has not passed"
        exit 1
    fi
    cp -a "$from" "$home" || exit 1
fi
if [ "$words" -gt 0 ]; then
    "${prepare[@]}" || exit 1
fi

"$@"
status=$?
if [ "$status" -eq 0 ] && [ "$keep" != - ]; then
    cp -a "$home" "$keep" || exit 1
fi
exit "$status"
