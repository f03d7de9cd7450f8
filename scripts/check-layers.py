#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, lowest first: foundation; engine and imagefiles beside each other; documents; app. A layer may
include its own headers and those of the layers below it, never those above it or beside it.

Usage: check-layers.py [ROOT]     check the checkout at ROOT (default: the folder above this script)
       check-layers.py --self-test
"""
import pathlib
import re
import sys
import tempfile

# Each layer and the layers whose headers its files may include, itself included.
ALLOWED = {
    "foundation": {"foundation"},
    "engine": {"engine", "foundation"},
    "imagefiles": {"imagefiles", "foundation"},
    "documents": {"documents", "engine", "imagefiles", "foundation"},
    "app": {"app", "documents", "engine", "imagefiles", "foundation"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c"}


def included_layer(root, path, name):
    """The top folder of an included header: root-relative, or relative to the including file."""
    if name.startswith("."):
        resolved = (path.parent / name).resolve()
        if not resolved.is_relative_to(root.resolve()):
            return None
        return resolved.relative_to(root.resolve()).parts[0]
    return name.split("/", 1)[0]


def upward_includes(root):
    """(file, line, included layer) for every include that leaves the allowed layers."""
    faults = []
    for layer, allowed in ALLOWED.items():
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                target = included_layer(root, path, match.group(1))
                if target in ALLOWED and target not in allowed:
                    line = text.count("\n", 0, match.start()) + 1
                    faults.append((path.relative_to(root), line, target))
    return faults


def check(root):
    faults = upward_includes(root)
    for path, line, target in faults:
        print(f"{path}:{line}: includes a header of '{target}', a layer it may not depend on")
    print(f"layer check: {len(faults)} include(s) against the layer order")
    return 1 if faults else 0


def self_test():
    """The check must find an include that goes up and pass the same tree once it is gone."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for layer in ALLOWED:
            (root / layer).mkdir()
        (root / "foundation" / "a.h").write_text('#include "foundation/b.h"\n')
        (root / "app" / "c.cpp").write_text('#include "documents/d.h"\n#include <vector>\n')
        upward = root / "engine" / "e.cpp"
        upward.write_text('#include "foundation/a.h"\n  #  include "documents/d.h"\n#include "../app/h.h"\n')
        sideways = root / "imagefiles" / "f.h"
        sideways.write_text('#include "engine/g.h"\n')
        found = {(str(path), line, target) for path, line, target in upward_includes(root)}
        expected = {("engine/e.cpp", 2, "documents"), ("engine/e.cpp", 3, "app"), ("imagefiles/f.h", 1, "engine")}
        if found != expected:
            print(f"self-test: found {sorted(found)}, expected {sorted(expected)}")
            return 1
        upward.write_text('#include "foundation/a.h"\n')
        sideways.write_text('#include "foundation/a.h"\n')
        if upward_includes(root):
            print("self-test: a tree without upward includes was refused")
            return 1
    print("layer check self-test passed")
    return 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    sys.exit(check(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent))
