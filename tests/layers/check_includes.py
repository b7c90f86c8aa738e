#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

Usage: check_includes.py SRC_DIR LAYER... (bottom first). A file belongs to the layer of its
first folder below SRC_DIR (platform/sdl and platform/headless to platform; main.cpp to the
top layer). A layer may include its own headers and those of the layers below; base includes no
header of the game at all, and only platform/sdl includes SDL. The static libraries catch calls
upward at link time; this catches the uses that need no symbol (types, constants, inline code).
Headers of one operating system are included only in the system folders (platform/posix,
platform/windows, platform/web), and their system.cpp, which lies below base, includes nothing
of the game but base/system.h and base/system_names.h.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SYSTEM_FOLDERS = ("platform/posix/", "platform/windows/", "platform/web/")
SYSTEM_HEADERS = re.compile(
    r"^(unistd|fcntl|dlfcn|pwd|grp|dirent|iconv|langinfo|termios|poll|syslog|spawn|"
    r"windows|winbase|winuser|winnls|io|direct|process|shlobj|shellapi|knownfolders|bcrypt|"
    r"objbase|mmsystem|emscripten)\.h$|^(sys|arpa|netinet|fontconfig|emscripten)/")
SYSTEM_CALLS = ("base/system.h", "base/system_names.h")


def main():
    root, layers = sys.argv[1], sys.argv[2:]
    rank = {name: i for i, name in enumerate(layers)}
    faults = []
    for folder, subfolders, files in os.walk(root):
        subfolders.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            parts = rel.split("/")
            own = parts[0] if len(parts) > 1 else layers[-1]
            if own not in rank:
                faults.append(f"{rel}: in no layer ({own}/)")
                continue
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    quoted, header = match.group(1) == '"', match.group(2)
                    where = f"{rel}:{number}: {header}"
                    in_system = rel.startswith(SYSTEM_FOLDERS)
                    if not quoted:
                        if header.startswith("SDL") and not rel.startswith("platform/sdl/"):
                            faults.append(f"{where}: SDL outside platform/sdl")
                        if SYSTEM_HEADERS.search(header) and not in_system:
                            faults.append(f"{where}: a system header outside the system folders")
                        continue
                    if in_system and name == "system.cpp" and header not in SYSTEM_CALLS:
                        faults.append(f"{where}: the system calls lie below base")
                        continue
                    target = header.split("/")[0] if "/" in header else None
                    if target is None or target not in rank:
                        continue  # a header beside the file, or a generated one (version.h)
                    if own == "base" and target != "base":
                        faults.append(f"{where}: base includes nothing of the game")
                    elif rank[target] > rank[own]:
                        faults.append(f"{where}: {own} is below {target}")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} includes against the direction of use")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
