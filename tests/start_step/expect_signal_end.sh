#!/bin/sh
# Runs a start step that sends its own process SIGTERM (part way through a save, or while a message box is open),
# and passes when the process ended by that signal and left nothing in the output folder: neither a part file
# nor an unfinished output of a save.
# usage: expect_signal_end.sh OUTPUT_FOLDER PROGRAM [ARGUMENT...]
out=$1
shift
"$@"
status=$?
if [ "$status" -ne 143 ]; then
    echo "the program ended with status $status, not by SIGTERM (143)"
    exit 1
fi
left=$(ls -A "$out")
if [ -n "$left" ]; then
    echo "left in $out after the signal: $left"
    exit 1
fi
echo "ended by SIGTERM; nothing left in $out"
