#!/usr/bin/env python3
"""Checks that the ELF files of a build can be loaded.

  elf_layout.py layout <folder>...   every page of each file's GNU_RELRO range
                                     lies inside one of its LOAD segments
  elf_layout.py start <probe> <folder>...
                                     every program starts as far as the loader
                                     goes (every library found, every symbol
                                     bound, the read-only-after-relocation
                                     range protected); each shared library is
                                     loaded the same way into <probe>

The loader protects GNU_RELRO page by page after relocation; a page of the
range that no LOAD segment maps makes mprotect fail with ENOMEM and the
program does not start ("cannot apply additional memory protection after
relocation"). A linker can produce such a layout for some lengths of the file
names compiled into a program, so the check runs over every file the build
writes rather than over a sample.
"""

import os
import struct
import subprocess
import sys

PT_LOAD = 1
PT_INTERP = 3
PT_GNU_RELRO = 0x6474E552
ET_EXEC = 2
ET_DYN = 3
# The smallest page the loader may run with: a layout sound at this size is
# sound at every larger one that the segments' alignment allows.
PAGE = 4096
ELF_MAGIC = b"\x7fELF"
# Program headers beyond this count are not a file of ours.
MAX_PROGRAM_HEADERS = 256


class ElfError(Exception):
    pass


def _align_down(value, page):
    return value - value % page


def _align_up(value, page):
    return _align_down(value + page - 1, page)


def read_elf(path):
    """Returns (file type, [(p_type, p_vaddr, p_memsz)]) of a 64-bit
    little-endian ELF file, or None when the file is not ELF."""
    with open(path, "rb") as f:
        header = f.read(64)
        if len(header) < 64 or header[:4] != ELF_MAGIC:
            return None
        if header[4] != 2 or header[5] != 1:
            raise ElfError("not a 64-bit little-endian ELF file")
        e_type = struct.unpack_from("<H", header, 16)[0]
        e_phoff = struct.unpack_from("<Q", header, 32)[0]
        e_phentsize, e_phnum = struct.unpack_from("<HH", header, 54)
        if e_phnum == 0:
            return e_type, []
        if e_phentsize < 56 or e_phnum > MAX_PROGRAM_HEADERS:
            raise ElfError("program header table of %d entries of %d bytes" % (e_phnum, e_phentsize))
        f.seek(e_phoff)
        table = f.read(e_phentsize * e_phnum)
        if len(table) != e_phentsize * e_phnum:
            raise ElfError("program header table cut short")
    headers = []
    for i in range(e_phnum):
        offset = i * e_phentsize
        p_type = struct.unpack_from("<I", table, offset)[0]
        p_vaddr = struct.unpack_from("<Q", table, offset + 16)[0]
        p_memsz = struct.unpack_from("<Q", table, offset + 40)[0]
        headers.append((p_type, p_vaddr, p_memsz))
    return e_type, headers


def relro_faults(headers, page=PAGE):
    """The pages of the GNU_RELRO range that no LOAD segment maps, as the
    loader rounds them: from the range's start rounded down to its end
    rounded down."""
    loads = [(_align_down(vaddr, page), _align_up(vaddr + memsz, page))
             for p_type, vaddr, memsz in headers if p_type == PT_LOAD and memsz > 0]
    unmapped = []
    for p_type, vaddr, memsz in headers:
        if p_type != PT_GNU_RELRO:
            continue
        start = _align_down(vaddr, page)
        end = _align_down(vaddr + memsz, page)
        for page_start in range(start, end, page):
            if not any(low <= page_start < high for low, high in loads):
                unmapped.append(page_start)
    return unmapped


def elf_files(folders):
    """Every loadable ELF file (program or shared object) under the folders,
    without following symbolic links."""
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(root, name)
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                try:
                    elf = read_elf(path)
                except (OSError, ElfError) as error:
                    yield path, error
                    continue
                if elf is not None and elf[0] in (ET_EXEC, ET_DYN):
                    yield path, elf


def is_program(headers):
    return any(p_type == PT_INTERP for p_type, _, _ in headers)


def readable_elf_files(folders, failures):
    """elf_files, with each file that cannot be read noted in failures."""
    for path, elf in elf_files(folders):
        if isinstance(elf, Exception):
            failures.append("%s: %s" % (path, elf))
        else:
            yield path, elf


def check_layout(folders):
    failures = []
    count = 0
    for path, elf in readable_elf_files(folders, failures):
        count += 1
        unmapped = relro_faults(elf[1])
        if unmapped:
            failures.append("%s: GNU_RELRO page(s) %s lie in no LOAD segment; the loader cannot protect them"
                            % (path, ", ".join(hex(p) for p in unmapped)))
    return count, failures


def load_failure(command, env_extra):
    """Runs the loader over a program without running it: it maps and binds
    everything and protects the read-only ranges, then lists the libraries.
    Returns why it failed, or None."""
    env = dict(os.environ)
    env.update({"LD_TRACE_LOADED_OBJECTS": "1", "LD_BIND_NOW": "1", "LD_WARN": "1"})
    env.update(env_extra)
    try:
        result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                timeout=60, check=False)
    except (OSError, subprocess.TimeoutExpired) as error:
        return str(error)
    output = result.stdout.decode("utf-8", "replace")
    problems = [line.strip() for line in output.splitlines()
                if "not found" in line or "undefined symbol" in line or "error while loading" in line]
    if result.returncode != 0 or problems:
        return "exit %d: %s" % (result.returncode, "; ".join(problems) or output.strip()[-300:])
    return None


def check_start(probe, folders):
    failures = []
    count = 0
    for path, elf in readable_elf_files(folders, failures):
        count += 1
        if is_program(elf[1]):
            why = load_failure([path], {})
        else:
            library_path = os.pathsep.join(os.path.abspath(f) for f in folders)
            why = load_failure([probe], {"LD_PRELOAD": os.path.abspath(path),
                                         "LD_LIBRARY_PATH": library_path})
        if why:
            failures.append("%s does not load: %s" % (path, why))
    return count, failures


def main(argv):
    if len(argv) >= 3 and argv[1] == "layout":
        count, failures = check_layout(argv[2:])
        what = "ELF files have every GNU_RELRO page in a LOAD segment"
    elif len(argv) >= 4 and argv[1] == "start":
        count, failures = check_start(argv[2], argv[3:])
        what = "programs and libraries load"
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for failure in failures:
        print(failure, file=sys.stderr)
    if count == 0:
        print("no ELF file found under %s" % " ".join(argv[2:]), file=sys.stderr)
        return 1
    if failures:
        print("%d of %d files fail" % (len(failures), count), file=sys.stderr)
        return 1
    print("%d %s" % (count, what))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
