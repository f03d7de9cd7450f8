#!/usr/bin/env python3
"""Makes the home of a start with settings files the program must not read, in one of two forms:

  unmovable  the product's file is a FIFO whose ".broken" name a folder holds (it can be neither read nor
             set aside), and the Common file nests 150 000 groups behind an escaped bracket, with lines
             that end in CR alone;
  folders    folders stand where both files belong; the Common file's ".broken" name is a folder too.

Usage: write_hostile_settings.py <home> <unmovable|folders>
"""

import os
import shutil
import sys

home, form = sys.argv[1], sys.argv[2]
shutil.rmtree(home, ignore_errors=True)
folder = os.path.join(home, ".config", "Quorbel")
os.makedirs(folder)
product = os.path.join(folder, "Orvale Professional.conf")
common = os.path.join(folder, "Common.conf")


def folder_with_a_file(path):
    os.makedirs(path)
    with open(os.path.join(path, "kept.txt"), "w") as out:
        out.write("mine\n")


if form == "unmovable":
    os.mkfifo(product)
    folder_with_a_file(product + ".broken")
    with open(common, "w", newline="") as out:
        out.write("Language=de_DE\r[a\\]/" + "/".join(["g"] * 150000) + "]\rx=1\r")
elif form == "folders":
    folder_with_a_file(product)
    folder_with_a_file(common)
    folder_with_a_file(common + ".broken")
else:
    sys.exit("unknown form " + form)
