#!/usr/bin/env python3
"""Writes the compile database that check.sh's clang-tidy step reads.

The sanitizer build compiles most targets in unity batches, so its
compile_commands.json names the generated unity_N_cxx.cxx files; clang-tidy
must see each shipped source as its own translation unit, with the flags of
its batch. Tests, test support, galleries, fuzz targets, the programs under
tools/ and generated sources are left out: the check covers the code that
ships.

    compile_db.py <build folder> <output folder> [--only <file>...]

With --only, the output holds the shipped sources among the files named
(paths relative to the tree or absolute); a header named stands for one
shipped source that includes it, whose run reports the header's findings.
Runs moc where a source includes its output, and prints the number of
sources written.
"""

import argparse
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Path components that mark a source which does not ship.
NOT_SHIPPED = {"tests", "testsupport", "gallery", "fuzz"}
UNITY_INCLUDE = re.compile(r'^#include\s+"([^"]+)"\s*$')
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)
HEADER_SUFFIXES = (".h", ".hpp")
MOC_INCLUDE = re.compile(r'^\s*#\s*include\s*"(moc_[^"]*|[^"]*\.moc)"', re.MULTILINE)
OBJECT_DIR = re.compile(r'-o\s+(\S*)CMakeFiles/([^/\s]+)\.dir/')


def in_scope(path, build):
    if not path.startswith(ROOT + os.sep) or path.startswith(build + os.sep):
        return False
    parts = os.path.relpath(path, ROOT).split(os.sep)
    return parts[0] != "tools" and not NOT_SHIPPED.intersection(parts[:-1])


def unity_sources(unity_file):
    with open(unity_file, encoding="utf-8") as f:
        return [m.group(1) for m in map(UNITY_INCLUDE.match, f) if m]


def expand(entries, build):
    """One entry per shipped source; a unity batch yields one per source."""
    out = {}
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        sources = unity_sources(path) if "/Unity/unity_" in path else [path]
        for source in sources:
            if not in_scope(source, build) or source in out:
                continue
            item = dict(entry)
            item["file"] = source
            if "command" in item:
                item["command"] = item["command"].replace(entry["file"], source)
            else:
                item["arguments"] = [source if a == entry["file"] else a for a in item["arguments"]]
            out[source] = item
    return out


def includer_of(header, sources):
    """The shipped source nearest to the header that includes it, or None."""
    candidates = []
    for source in sources:
        with open(source, encoding="utf-8", errors="replace") as f:
            spelled = INCLUDE.findall(f.read())
        if any(header.endswith(os.sep + os.path.normpath(s)) for s in spelled):
            near = len(os.path.commonpath([header, source]))
            stem = os.path.splitext(os.path.basename(source))[0]
            candidates.append((-near, stem != os.path.splitext(os.path.basename(header))[0], source))
    return min(candidates)[2] if candidates else None


def select(entries, files):
    chosen = set()
    sources = sorted(entries)
    for name in files:
        path = os.path.normpath(os.path.join(ROOT, name))
        if path in entries:
            chosen.add(path)
        elif path.endswith(HEADER_SUFFIXES) and os.path.exists(path):
            source = includer_of(path, sources)
            if source:
                chosen.add(source)
    return {path: entries[path] for path in chosen}


def generate_moc(entries, build):
    """Runs moc for the targets whose sources include its output.

    Building such a target's _autogen target would first build every library
    it links; the autogen step alone needs only its sources.
    """
    build_type = "Debug"
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("CMAKE_BUILD_TYPE:") and line.split("=", 1)[1].strip():
                build_type = line.split("=", 1)[1].strip()
    infos = set()
    for path, entry in entries.items():
        with open(path, encoding="utf-8", errors="replace") as f:
            if not MOC_INCLUDE.search(f.read()):
                continue
        command = entry.get("command") or " ".join(entry["arguments"])
        match = OBJECT_DIR.search(command)
        if match:
            infos.add(os.path.join(entry["directory"], match.group(1), "CMakeFiles",
                                   match.group(2) + "_autogen.dir", "AutogenInfo.json"))
    for info in sorted(infos):
        subprocess.run(["cmake", "-E", "cmake_autogen", info, build_type], check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("output")
    parser.add_argument("--only", nargs="*")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = expand(json.load(f), build)
    if args.only is not None:
        entries = select(entries, args.only)
    generate_moc(entries, build)
    os.makedirs(args.output, exist_ok=True)
    with open(os.path.join(args.output, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(sorted(entries.values(), key=lambda e: e["file"]), f, indent=1)
    print(len(entries))
    return 0


if __name__ == "__main__":
    sys.exit(main())
