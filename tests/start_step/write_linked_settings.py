#!/usr/bin/env python3
"""Makes the home of a start whose settings files are links the program must not follow or use: the product's
file starts a chain of 50 links (more than the system follows) to a file that names an output format, and the
Common file links to /dev/null (or, for the superuser, to a null device node of its own), the usual way to keep a
program from keeping settings.

Usage: write_linked_settings.py <home>
"""

import os
import shutil
import stat
import sys

home = sys.argv[1]
shutil.rmtree(home, ignore_errors=True)
folder = os.path.join(home, ".config", "Quorbel")
os.makedirs(folder)
kept = os.path.join(home, "kept.conf")
with open(kept, "w") as out:
    out.write("OutputFormat=tif\n")
links = 50
os.symlink("hop1", os.path.join(folder, "Orvale Professional.conf"))
for i in range(1, links):
    os.symlink(kept if i + 1 == links else "hop%d" % (i + 1), os.path.join(folder, "hop%d" % i))
# The superuser's start links to a null device node of its own: a fault would replace /dev/null itself.
null = "/dev/null"
if os.geteuid() == 0:
    null = os.path.join(home, "null")
    os.mknod(null, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
os.symlink(null, os.path.join(folder, "Common.conf"))
