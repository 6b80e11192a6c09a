#!/usr/bin/env python3
"""Checks the layering of src/ that docs/ARCHITECTURE.md draws.

- Only src/platform includes SDL, OpenGL, EGL or POSIX headers.
- No file includes a header of a higher layer (folders of one layer may use each other).
- A header outside src/platform passes no outside library on to its includers (such a
  library belongs in the .cpp that uses it).

Prints one line per violation and exits 1 when there is any.
Usage: check-layers.py [REPOSITORY-ROOT]
"""
import pathlib
import re
import sys

# The one definition of the layers, lowest first; docs/ARCHITECTURE.md draws the same order.
LAYERS = [
    ["platform", "shared"],  # shared: plain helpers every layer uses (the game's random generator)
    ["files"],
    ["graphics", "sound"],
    ["ui", "anim", "fx", "profile"],
    ["game", "screens", "editor"],  # editor: the level editor, beside the screens it leads to
    ["app"],
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
TOP = len(LAYERS)  # src/main.cpp stands above every layer

# Headers of the machine: SDL, OpenGL, EGL and POSIX (the C and C++ standard libraries are fine).
MACHINE_HEADER = re.compile(
    r"^(SDL[^/]*\.h|SDL2/.*|GL/.*|GLES\d*/.*|EGL/.*|KHR/.*|glad/.*|"
    r"sys/.*|netinet/.*|arpa/.*|linux/.*|"
    r"(unistd|fcntl|dirent|pthread|dlfcn|poll|termios|pwd|grp|sched|semaphore|spawn|strings|libgen|"
    r"glob|fnmatch|syslog|utime|netdb|sys|aio|mqueue|wordexp|ftw|iconv|langinfo|nl_types|"
    r"regex|ucontext|utmpx)\.h)$"
)
# Outside libraries a header must not hand on to its includers.
LIBRARY_HEADER = re.compile(r"^(tinyxml\.h|vorbis/.*|ogg/.*|zlib\.h|jpeglib\.h|stb_.*\.h|ft2build\.h|freetype/.*|"
                            r"png\.h|gtest/.*|gmock/.*|benchmark/.*)$")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path: pathlib.Path, src: pathlib.Path):
    relative = path.relative_to(src)
    if len(relative.parts) == 1:
        return "main", TOP
    folder = relative.parts[0]
    if folder not in RANK:
        return folder, None
    return folder, RANK[folder]


def included_folder(name: str, including: pathlib.Path, src: pathlib.Path):
    """The src/ folder a quoted include names, or None when it is not a file of src/."""
    candidate = (including.parent / name).resolve()
    if not candidate.is_file():
        candidate = (src / name).resolve()
    if not candidate.is_file():
        return None
    try:
        relative = candidate.relative_to(src.resolve())
    except ValueError:
        return None
    return relative.parts[0] if len(relative.parts) > 1 else "main"


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    src = root / "src"
    problems = []
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".hpp", ".cpp", ".inl") and p.is_file())
    for path in files:
        folder, rank = layer_of(path, src)
        shown = path.relative_to(root)
        if rank is None:
            problems.append(f"{shown}: folder src/{folder} has no layer (add it to scripts/check-layers.py)")
            continue
        in_platform = folder == "platform"
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            bracket, name = m.groups()
            where = f"{shown}:{number}"
            if bracket == "<":
                if not in_platform and MACHINE_HEADER.match(name):
                    problems.append(f"{where}: includes <{name}>; only src/platform may")
                elif not in_platform and path.suffix != ".cpp" and LIBRARY_HEADER.match(name):
                    problems.append(f"{where}: header passes <{name}> on to its includers; include it in the .cpp")
                continue
            target = included_folder(name, path, src)
            if target is None:
                continue
            target_rank = TOP if target == "main" else RANK.get(target)
            if target_rank is not None and target_rank > rank:
                problems.append(f"{where}: {folder}/ includes \"{name}\" of the higher layer {target}/")
    for p in problems:
        print(p)
    print(f"layers: {len(files)} files checked, {len(problems)} violations")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
