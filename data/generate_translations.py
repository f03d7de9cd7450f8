#!/usr/bin/env python3
"""Turns the translation files of data/translations/ into the C++ source of the built-in table.

Usage: generate_translations.py <translations folder> <output .cpp>

Input files (UTF-8):
  keys.txt       the English keys, one per line, in the table's order: sorted by their bytes after
                 ASCII lower-casing (the lookup is a binary search that relies on it).
  languages.txt  one line per language: locale code<TAB>English name<TAB>native name; the first
                 line is English, whose texts are the keys themselves.
  <locale>.txt   one per further language: lines "key<TAB>translation". A key missing from the
                 file, or a missing file, leaves the key untranslated.

In every file blank lines are ignored, and so are comment lines: lines that start with '#' not
followed by a digit (keys such as "#10 Envelope" start with '#' and a digit). Inside keys and
translations the escapes are \\r (carriage return, the line break of the table's texts),
\\t (tab) and \\\\ (backslash).

The build fails, with file and line, on a malformed line, an unknown or repeated key, invalid
UTF-8, and a translation whose printf directives (same directives in the same order) or number
of line breaks (CR) differ from its key's.
"""

import os
import re
import sys

ESCAPES = {"r": "\r", "t": "\t", "\\": "\\"}

# One printf directive: optional argument position, flags, width, precision, length, conversion.
DIRECTIVE = re.compile(
    r"%(?:\d+\$)?[-+ #0']*(?:\d+|\*)?(?:\.(?:\d+|\*)?)?(?:hh|h|ll|l|L|q|j|z|t)?[diouxXeEfFgGaAcCsSpn%]")


class InputError(Exception):
    pass


def fail(path, line, message):
    raise InputError(f"{path}:{line}: error: {message}")


def unescape(text, path, line):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            if i + 1 >= len(text) or text[i + 1] not in ESCAPES:
                fail(path, line, f"bad escape in '{text}' (only \\r, \\t and \\\\ are known)")
            out.append(ESCAPES[text[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def directives(text):
    """The printf directives of a text in order; a '%' that starts no directive counts as '%?'."""
    found = []
    i = 0
    while True:
        i = text.find("%", i)
        if i < 0:
            return found
        m = DIRECTIVE.match(text, i)
        if m:
            found.append(m.group(0))
            i = m.end()
        else:
            found.append("%?")
            i += 1


def data_lines(path):
    """(line number, text) of the lines that are neither blank nor comments."""
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        raise InputError(f"{path}: error: cannot read: {e.strerror}")
    if raw.startswith(b"\xef\xbb\xbf"):
        raw = raw[3:]
    for number, line in enumerate(raw.split(b"\n"), 1):
        if line.endswith(b"\r"):
            line = line[:-1]
        try:
            text = line.decode("utf-8")
        except UnicodeDecodeError as e:
            fail(path, number, f"invalid UTF-8 at byte {e.start + 1} of the line")
        if not text.strip():
            continue
        if text.startswith("#") and not text[1:2].isdigit():
            continue
        yield number, text


def ascii_lower(text):
    return "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in text).encode("utf-8")


def read_keys(path):
    keys = []
    index = {}
    previous = None
    for number, text in data_lines(path):
        if "\t" in text:
            fail(path, number, "a key holds a raw TAB (write \\t)")
        key = unescape(text, path, number)
        if not key.isascii():
            fail(path, number, f"key '{text}' is not ASCII")
        if key in index:
            fail(path, number, f"key '{text}' repeats line {index[key][1]}")
        order = ascii_lower(key)
        if previous is not None and order < previous:
            fail(path, number, f"key '{text}' is out of order (keys are sorted ignoring ASCII case)")
        previous = order
        index[key] = (len(keys), number)
        keys.append(key)
    if not keys:
        fail(path, 1, "no keys")
    return keys, {key: position for key, (position, _) in index.items()}


def read_languages(path):
    languages = []
    for number, text in data_lines(path):
        fields = text.split("\t")
        if len(fields) != 3 or not all(f.strip() for f in fields):
            fail(path, number, "expected: locale code<TAB>English name<TAB>native name")
        code = fields[0]
        if not re.fullmatch(r"[a-z]{2}_[A-Z]{2}", code):
            fail(path, number, f"locale code '{code}' is not of the form xx_YY")
        if any(code == other[0] for other in languages):
            fail(path, number, f"locale code '{code}' repeats")
        languages.append(tuple(fields))
    if not languages or languages[0][0] != "en_GB":
        fail(path, 1, "the first language must be English (en_GB)")
    return languages


def read_translations(path, keys, key_index):
    """The translations of one language by key index; a missing file translates nothing."""
    texts = [None] * len(keys)
    if not os.path.exists(path):
        return texts
    lines = {}
    for number, text in data_lines(path):
        fields = text.split("\t")
        if len(fields) != 2:
            fail(path, number, "expected: key<TAB>translation (write a TAB inside a text as \\t)")
        key = unescape(fields[0], path, number)
        translation = unescape(fields[1], path, number)
        if key not in key_index:
            fail(path, number, f"'{fields[0]}' is not a key of keys.txt")
        if key in lines:
            fail(path, number, f"key '{fields[0]}' repeats line {lines[key]}")
        lines[key] = number
        if not translation.strip():
            fail(path, number, f"empty translation of '{fields[0]}' (leave the line out instead)")
        if directives(translation) != directives(key):
            fail(path, number,
                 f"the printf directives of the translation ({' '.join(directives(translation)) or 'none'}) "
                 f"differ from those of the key '{fields[0]}' ({' '.join(directives(key)) or 'none'})")
        if translation.count("\r") != key.count("\r"):
            fail(path, number,
                 f"the translation has {translation.count(chr(13))} line breaks (\\r), "
                 f"the key '{fields[0]}' has {key.count(chr(13))}")
        if "\n" in translation:
            fail(path, number, "a translation holds a line feed (line breaks are \\r)")
        texts[key_index[key]] = translation
    return texts


def c_literal(text):
    if text is None:
        return "nullptr"
    out = ['"']
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c in '"\\':
            out.append("\\" + c)
        elif c in "\r\t":
            out.append("\\r" if c == "\r" else "\\t")
        elif 32 <= byte < 127:
            out.append(c)
        else:
            out.append(f"\\{byte:03o}")  # octal escapes end after three digits
    out.append('"')
    return "".join(out)


def generate(folder):
    keys, key_index = read_keys(os.path.join(folder, "keys.txt"))
    languages = read_languages(os.path.join(folder, "languages.txt"))
    rows = [list(keys)]
    for code, _, _ in languages[1:]:
        rows.append(read_translations(os.path.join(folder, code + ".txt"), keys, key_index))

    out = ["// Generated at build time by data/generate_translations.py from data/translations/.",
           "// Do not edit: edit the translation files instead.",
           "",
           '#include "foundation/i18n/translation_table.h"',
           "",
           "namespace {",
           ""]
    for name, column in (("kEnglishNames", 1), ("kNativeNames", 2), ("kLocaleCodes", 0)):
        out.append(f"const char* const {name}[{len(languages)}] = {{")
        out.extend(f"    {c_literal(language[column])}," for language in languages)
        out.append("};")
        out.append("")
    out.append(f"const char* const kTexts[{len(languages)} * {len(keys)}] = {{")
    for (code, english, _), row in zip(languages, rows):
        translated = sum(text is not None for text in row)
        out.append(f"    // {code} {english}: {translated} of {len(keys)} keys")
        out.extend(f"    {c_literal(text)}," for text in row)
    out.append("};")
    out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("const TranslationTable kTranslationTable = {")
    out.append(f"    {len(keys)}, {len(languages)}, kEnglishNames, kNativeNames, kLocaleCodes, kTexts}};")
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} <translations folder> <output .cpp>", file=sys.stderr)
        return 2
    try:
        source = generate(argv[1])
    except InputError as e:
        print(e, file=sys.stderr)
        return 1
    # Rewrite the output only when it changes, so that an unchanged table is not compiled again.
    try:
        with open(argv[2], encoding="utf-8") as f:
            if f.read() == source:
                return 0
    except OSError:
        pass
    temporary = argv[2] + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(source)
    os.replace(temporary, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
