#!/usr/bin/env python3
"""Makes the home of the broken-settings start: a settings file whose one group header nests 150 000 levels
(which the toolkit cannot free without overflowing its stack), saying that a batch nesting as deep was open,
and a FIFO to be given as the file to open.

Usage: write_broken_settings.py <home>
"""

import os
import shutil
import sys

home = sys.argv[1]
shutil.rmtree(home, ignore_errors=True)
folder = os.path.join(home, ".config", "Quorbel")
os.makedirs(folder)
deep = "[" + "/".join(["g"] * 150000) + "]\nx=1\n"
batch = os.path.join(home, "deep.ovb")
with open(batch, "w") as out:
    out.write("Version=1.1\n" + deep)
with open(os.path.join(folder, "Orvale Professional.conf"), "w") as out:
    out.write("BatchWasOpen=1\n[Recent Batches]\nfile1=" + batch + "\n" + deep)
os.mkfifo(os.path.join(home, "fifo.png"))
