#!/usr/bin/env python3
"""Every Japanese text in the sources reaches the player through the catalogue: it is written
inside one of the calls that translate or mark a text, and po/LANG.po has a translation for it
that is neither empty nor fuzzy. A text written anywhere else would show in Japanese to every
player, or as an empty box where the system cannot draw it.

    shown_texts.py SOURCE_DIR LANG...
"""
import pathlib
import re
import sys

# The calls xgettext takes the texts from (po/extract.cmake).
MARKERS = {"Translate", "TextToTranslate", "MenuItem", "ValueActs", "HoverValue"}

# Files whose Japanese texts are never shown. The archive reader's error texts are the messages
# of its exceptions; every caller catches them and leaves the archive out without a word.
NEVER_SHOWN = {"src/data/qda_archive.cpp"}

LITERAL = re.compile(r'(?<![\w\'])"((?:[^"\\\n]|\\.)*)"')


def blank_comments(text):
    """Comments turned into spaces (strings kept), so line numbers and offsets stay."""
    out = []
    i = 0
    while i < len(text):
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = len(text) if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = len(text) if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif text[i] == '"':
            m = LITERAL.match(text, i)
            end = m.end() if m else i + 1
            out.append(text[i:end])
            i = end
        elif text[i] == "'":
            m = re.compile(r"'(?:[^'\\\n]|\\.)*'").match(text, i)
            end = m.end() if m else i + 1
            out.append(text[i:end])
            i = end
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def enclosing_call(text, at):
    """The name of the innermost call whose parentheses hold the offset, or None."""
    depth = 0
    i = at - 1
    while i >= 0:
        c = text[i]
        if c == '"':
            # Skip back over a whole string literal.
            j = i - 1
            while j >= 0 and not (text[j] == '"' and (j == 0 or text[j - 1] != "\\")):
                j -= 1
            i = j - 1
            continue
        if c == ")":
            depth += 1
        elif c == "(":
            if depth == 0:
                m = re.search(r"([A-Za-z_]\w*)\s*$", text[:i])
                return m.group(1) if m else None
            depth -= 1
        elif c in ";{}" and depth == 0:
            return None
        i -= 1
    return None


def unescape(literal):
    """The C escapes the sources and catalogues use, undone."""
    table = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "'": "'"}
    return re.sub(r"\\(.)", lambda m: table.get(m.group(1), m.group(0)), literal)


def catalogue(path):
    """msgid -> msgstr of the entries that are translated and not fuzzy."""
    entries = {}
    text = path.read_text(encoding="utf-8")
    for block in re.split(r"\n\s*\n", text):
        if re.search(r"^#,.*\bfuzzy\b", block, re.M):
            continue
        m = re.search(r'^msgid ((?:".*"\n?)+)msgstr ((?:".*"\n?)+)', block, re.M)
        if not m:
            continue
        msgid = "".join(unescape(s) for s in re.findall(r'"(.*)"', m.group(1)))
        msgstr = "".join(unescape(s) for s in re.findall(r'"(.*)"', m.group(2)))
        if msgid and msgstr:
            entries[msgid] = msgstr
    return entries


def main():
    root = pathlib.Path(sys.argv[1])
    languages = sys.argv[2:]
    catalogues = {lang: catalogue(root / "po" / f"{lang}.po") for lang in languages}
    faults = []
    checked = 0
    for path in sorted(root.glob("src/**/*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        name = path.relative_to(root).as_posix()
        if name in NEVER_SHOWN:
            continue
        text = blank_comments(path.read_text(encoding="utf-8"))
        for m in LITERAL.finditer(text):
            literal = m.group(1)
            if literal.isascii():
                continue
            checked += 1
            line = text.count("\n", 0, m.start()) + 1
            where = f"{name}:{line}: \"{literal[:40]}\""
            if enclosing_call(text, m.start()) not in MARKERS:
                faults.append(f"{where} is not passed through Translate or TextToTranslate")
                continue
            value = unescape(literal)
            for lang, entries in catalogues.items():
                if not any(value in msgid for msgid in entries):
                    faults.append(f"{where} has no translation in po/{lang}.po")
    for fault in faults:
        print(fault)
    if checked == 0:
        print("no Japanese texts found: is the source folder right?")
        return 1
    print(f"{checked} Japanese texts checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
