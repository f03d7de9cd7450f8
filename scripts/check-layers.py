#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own, or a toolkit header its layer may not use.

The layers, lowest first: foundation; engine and imagefiles beside each other; documents; app/core, the
application's display-free models; app/ui, its windows. A layer may include its own headers and those of the
layers below it, never those above it or beside it.

Every layer below app/ui links the toolkit's base or core library, so the linker would take a window class
there too: each of them names the toolkit headers it may include, and only app/ui includes the others.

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
    "app/core": {"app/core", "documents", "engine", "imagefiles", "foundation"},
    "app/ui": {"app/ui", "app/core", "documents", "engine", "imagefiles", "foundation"},
}
# The toolkit headers each display-free layer may include: strings, files, settings, logging, the document
# framework and the other classes that open no window.
TOOLKIT_ALLOWED = {
    "foundation": {"string", "intl", "defs", "utils", "uilocale", "strconv", "log", "fontenc", "filename",
                   "fileconf", "stream", "app"},
    "engine": {"string", "msgout", "fileconf", "cmdline"},
    "imagefiles": {"string", "log"},
    "documents": {"string", "log", "filename", "docview", "thread", "cmdproc", "tokenzr", "timer", "sstream",
                  "object", "mstream", "fileconf", "cmdline"},
    "app/core": {"string", "filename", "log", "tokenzr", "filefn", "defs", "arrstr", "utils", "filedlg",
                 "docview", "colour", "app", "thread", "stdpaths", "process", "mstream", "image", "gdicmn",
                 "fileconf", "datetime", "cmdline", "strconv"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
TOOLKIT_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]wx/([^>"]+)\.h[>"]', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c"}


def layer_of(parts):
    """The layer of a root-relative path given as its parts: a layer folder two deep (app/core) before one."""
    two_deep = "/".join(parts[:2])
    return two_deep if two_deep in ALLOWED else parts[0]


def included_layer(root, path, name):
    """The layer of an included header: root-relative, or relative to the including file."""
    if name.startswith("."):
        resolved = (path.parent / name).resolve()
        if not resolved.is_relative_to(root.resolve()):
            return None
        return layer_of(resolved.relative_to(root.resolve()).parts)
    return layer_of(name.split("/"))


def sources(root, layer):
    """(root-relative path, text) of every source file of a layer."""
    for path in sorted((root / layer).rglob("*")):
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            yield path, path.read_text(encoding="utf-8", errors="replace")


def line_of(text, match):
    return text.count("\n", 0, match.start()) + 1


def upward_includes(root):
    """(file, line, included layer) for every include that leaves the allowed layers."""
    faults = []
    for layer, allowed in ALLOWED.items():
        for path, text in sources(root, layer):
            for match in INCLUDE.finditer(text):
                target = included_layer(root, path, match.group(1))
                if target in ALLOWED and target not in allowed:
                    faults.append((path.relative_to(root), line_of(text, match), target))
    return faults


def forbidden_toolkit_includes(root):
    """(file, line, toolkit header) for every toolkit header a display-free layer may not include."""
    faults = []
    for layer, allowed in TOOLKIT_ALLOWED.items():
        for path, text in sources(root, layer):
            for match in TOOLKIT_INCLUDE.finditer(text):
                if match.group(1) not in allowed:
                    faults.append((path.relative_to(root), line_of(text, match), f"wx/{match.group(1)}.h"))
    return faults


def check(root):
    faults = upward_includes(root)
    for path, line, target in faults:
        print(f"{path}:{line}: includes a header of '{target}', a layer it may not depend on")
    toolkit_faults = forbidden_toolkit_includes(root)
    for path, line, header in toolkit_faults:
        print(f"{path}:{line}: includes <{header}>, a toolkit header its layer may not use")
    print(f"layer check: {len(faults)} include(s) against the layer order, "
          f"{len(toolkit_faults)} toolkit include(s) outside the layer's list")
    return 1 if faults or toolkit_faults else 0


def self_test():
    """The check must find an include that goes up and pass the same tree once it is gone."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for layer in ALLOWED:
            (root / layer).mkdir(parents=True)
        (root / "foundation" / "a.h").write_text('#include "foundation/b.h"\n')
        window = '#include "app/core/i.h"\n#include "documents/d.h"\n#include <vector>\n#include <wx/frame.h>\n'
        (root / "app" / "ui" / "c.cpp").write_text(window)
        upward = root / "engine" / "e.cpp"
        upward.write_text('#include "foundation/a.h"\n  #  include "documents/d.h"\n#include "../app/ui/h.h"\n')
        sideways = root / "imagefiles" / "f.h"
        sideways.write_text('#include "engine/g.h"\n')
        model = root / "app" / "core" / "i.cpp"
        model.write_text('#include "app/core/i.h"\n#include "app/ui/h.h"\n#include "../ui/h.h"\n')
        document = root / "documents" / "d.cpp"
        document.write_text('#include <wx/string.h>\n#include <wx/docview.h>\n#include <wx/frame.h>\n')
        model_window = root / "app" / "core" / "j.cpp"
        model_window.write_text('#include <wx/filename.h>\n  #  include "wx/dialog.h"\n')
        found = {(str(path), line, target) for path, line, target in upward_includes(root)}
        found |= {(str(path), line, header) for path, line, header in forbidden_toolkit_includes(root)}
        expected = {
            ("engine/e.cpp", 2, "documents"),
            ("engine/e.cpp", 3, "app/ui"),
            ("imagefiles/f.h", 1, "engine"),
            ("app/core/i.cpp", 2, "app/ui"),
            ("app/core/i.cpp", 3, "app/ui"),
            ("documents/d.cpp", 3, "wx/frame.h"),
            ("app/core/j.cpp", 2, "wx/dialog.h"),
        }
        if found != expected:
            print(f"self-test: found {sorted(found)}, expected {sorted(expected)}")
            return 1
        upward.write_text('#include "foundation/a.h"\n')
        sideways.write_text('#include "foundation/a.h"\n')
        model.write_text('#include "app/core/i.h"\n#include "documents/d.h"\n')
        document.write_text('#include <wx/string.h>\n#include <wx/docview.h>\n')
        model_window.write_text('#include <wx/filename.h>\n')
        if upward_includes(root) or forbidden_toolkit_includes(root):
            print("self-test: a tree without upward includes or window headers was refused")
            return 1
    print("layer check self-test passed")
    return 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    sys.exit(check(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent))
