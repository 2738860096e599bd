#!/usr/bin/env python3
"""Fails when a folder of src/ includes a header of a folder above it.

Floors, lowest first; a file may include its own floor and the floors below it.
"""
import pathlib
import re
import sys

FLOORS = [
    {"common", "conventions"},
    {"models"},
    {"platform", "documents"},
    {"stores"},
    {"services"},
    {"state"},
    {"app", "controls", "pages"},
    {"wiring"},
]
FLOOR_OF = {folder: level for level, folders in enumerate(FLOORS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')


def upward_includes(src: pathlib.Path):
    for path in sorted(src.rglob("*")):
        if path.suffix not in {".h", ".cpp"} or path.parent == src:
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in FLOOR_OF:
            yield f"{path}: folder {folder} has no floor"
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and FLOOR_OF.get(match.group(1), -1) > FLOOR_OF[folder]:
                yield f"{path}:{number}: {folder} includes {match.group(1)}/"


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    problems = list(upward_includes(src))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
