#!/usr/bin/env python3
"""patch_set.py CFG OUT LIMIT MIDI...: writes OUT/timidity.cfg and copies into OUT the patches of
the timidity configuration CFG (Debian's freepats.cfg) that the given MIDI files play: the program
of every melodic channel and every drum note. The page carries these few instead of the whole set
(33 MB). A program whose patch is larger than LIMIT bytes, or that the set lacks, plays the
smallest patch of its General MIDI family (eight programs) within the limit, else the nearest
program within it: a downloaded page stays small, and no part falls silent."""
import os
import shutil
import sys


def read_varlen(data, pos):
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos


def used_sounds(path):
    """The programs and drum notes a standard MIDI file plays."""
    with open(path, "rb") as f:
        data = f.read()
    programs, drums = set(), set()
    pos = 14
    while pos + 8 <= len(data):
        kind, size = data[pos:pos + 4], int.from_bytes(data[pos + 4:pos + 8], "big")
        pos += 8
        end = pos + size
        if kind == b"MTrk":
            channel_program = {}
            status = 0
            p = pos
            while p < end:
                _, p = read_varlen(data, p)
                if data[p] >= 0x80:
                    status = data[p]
                    p += 1
                if status == 0xFF:
                    p += 1
                    length, p = read_varlen(data, p)
                    p += length
                elif status in (0xF0, 0xF7):
                    length, p = read_varlen(data, p)
                    p += length
                else:
                    high, channel = status & 0xF0, status & 0x0F
                    if high in (0xC0, 0xD0):
                        if high == 0xC0:
                            channel_program[channel] = data[p]
                        p += 1
                    else:
                        if high == 0x90 and data[p + 1] > 0:
                            if channel == 9:
                                drums.add(data[p])
                            else:
                                programs.add(channel_program.get(channel, 0))
                        p += 2
        pos = end
    return programs, drums


def read_config(path):
    """dir, {program: line}, {note: line} of a freepats-style configuration."""
    folder, tones, drums, table = "", {}, {}, None
    with open(path, encoding="latin-1") as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "dir":
                folder = words[1]
            elif words[0] == "bank":
                table = tones if words[1] == "0" else None
            elif words[0] == "drumset":
                table = drums if words[1] == "0" else None
            elif words[0].isdigit() and table is not None:
                table[int(words[0])] = words[1:]
    return folder, tones, drums


def main():
    config, out, limit, midis = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    folder, tones, drums = read_config(config)
    programs, notes = set(), set()
    for midi in midis:
        p, d = used_sounds(midi)
        programs |= p
        notes |= d
    os.makedirs(out, exist_ok=True)
    lines = ["# The patches the game's music plays, picked from " + os.path.basename(config),
             "dir .", "", "bank 0"]
    copied = set()

    def entry(number, words):
        patch = words[0]
        target = os.path.basename(patch)
        if target not in copied:
            shutil.copyfile(os.path.join(folder, patch), os.path.join(out, target))
            copied.add(target)
        lines.append(" %d\t%s %s" % (number, target, " ".join(words[1:])))

    def size(words):
        return os.path.getsize(os.path.join(folder, words[0]))

    small = [n for n in tones if size(tones[n]) <= limit]
    for program in sorted(programs):
        if program in small:
            chosen = program
        else:
            family = [n for n in small if n // 8 == program // 8]
            if family:
                chosen = min(family, key=lambda n: size(tones[n]))
            else:
                chosen = min(small, key=lambda n: (abs(n - program), n))
        entry(program, tones[chosen])
    lines += ["", "drumset 0"]
    for note in sorted(notes):
        if note in drums and size(drums[note]) <= limit:
            entry(note, drums[note])
    with open(os.path.join(out, "timidity.cfg"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
