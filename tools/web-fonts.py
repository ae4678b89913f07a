#!/usr/bin/env python3
"""Cuts the game's fonts down to the text the game can write, for the browser version.

    web-fonts.py OUT_DIR SOURCE_DIR

Every character of the sources (literal, or as a \\u or \\U escape) is text the game may show;
with them go ASCII, the Latin, Greek and Cyrillic letters (names of the player's files) and a
few marks. Each font keeps only the characters it has of that set, under its own file name, so
the game finds them in OUT_DIR as it finds the system's fonts.
"""
import logging
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FONTS = [  # (Debian folder, file)
    ("dejavu", "DejaVuSans.ttf"),
    ("droid", "DroidSansFallbackFull.ttf"),
    ("nanum", "NanumGothic.ttf"),
    ("noto", "NotoColorEmoji.ttf"),
]
ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def text_of_sources(root):
    points = set(range(0x20, 0x7F))
    points |= set(range(0xA0, 0x250))  # Latin-1, Latin Extended-A and -B
    points |= set(range(0x370, 0x530))  # Greek, Cyrillic
    points |= {0x2026, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0xFFFD, 0xFE0F}
    for folder in ("game", "scene", "engine", "app"):
        for path, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if not name.endswith((".cpp", ".h")):
                    continue
                with open(os.path.join(path, name), encoding="utf-8") as f:
                    text = f.read()
                points |= {ord(c) for c in text if ord(c) > 0x7F}
                for m in ESCAPE.finditer(text):
                    points.add(int(m.group(1) or m.group(2), 16))
    return points


def main():
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops, by name
    out, root = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    points = text_of_sources(root)
    fonts_dir = os.environ.get("RPS_FONT_DIR") or "/usr/share/fonts/truetype"
    for folder, name in FONTS:
        source = next((p for p in (os.path.join(fonts_dir, folder, name), os.path.join(fonts_dir, name))
                       if os.path.isfile(p)), None)
        if source is None:
            sys.exit(f"web-fonts: {name} not found in {fonts_dir}")
        font = TTFont(source)
        has = set(font.getBestCmap())
        kept = sorted(points & has)
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        options.hinting = False
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=kept)
        subsetter.subset(font)
        target = os.path.join(out, name)
        font.save(target)
        print(f"web-fonts: {name}: {len(kept)} characters, "
              f"{os.path.getsize(source) // 1024} KB to {os.path.getsize(target) // 1024} KB")


if __name__ == "__main__":
    main()
