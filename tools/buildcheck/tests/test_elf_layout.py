#!/usr/bin/env python3
"""Shows that the build's load checks fail on a broken layout and pass on a
sound one. The program to copy and break is named by RELRO_PROBE."""

import os
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import elf_layout  # noqa: E402

LOAD, RELRO = elf_layout.PT_LOAD, elf_layout.PT_GNU_RELRO


class RelroFaults(unittest.TestCase):
    CASES = [
        # name, program headers (type, vaddr, memsz), unmapped pages
        ("recorded: the read-only range starts 4 bytes before the writable segment, in a page no segment maps",
         [(LOAD, 0x0, 0x1f0000), (LOAD, 0x1f0000, 0x19cff9), (LOAD, 0x38e000, 0x3d000), (LOAD, 0x3cb000, 0x2000),
          (RELRO, 0x38dffc, 0x3d004)],
         [0x38D000]),
        ("the range starts inside the writable segment's first page",
         [(LOAD, 0x0, 0x61C), (LOAD, 0x1620, 0x170), (LOAD, 0x2790, 0x1D8), (RELRO, 0x2790, 0x870)], []),
        ("a range shorter than a page protects nothing", [(LOAD, 0x0, 0x1000), (RELRO, 0x5010, 0x100)], []),
        ("a range past every segment", [(LOAD, 0x0, 0x1000), (RELRO, 0x1FFC, 0x1008)], [0x1000, 0x2000]),
        ("no read-only range", [(LOAD, 0x0, 0x1000)], []),
    ]

    def test_table(self):
        for name, headers, unmapped in self.CASES:
            with self.subTest(name):
                self.assertEqual(elf_layout.relro_faults(headers), unmapped)


def move_relro_past_the_end(source, target):
    """Copies a program and moves its GNU_RELRO range to start 4 bytes before
    the second page after its last LOAD segment, where nothing is mapped."""
    with open(source, "rb") as f:
        data = bytearray(f.read())
    phoff = struct.unpack_from("<Q", data, 32)[0]
    phentsize, phnum = struct.unpack_from("<HH", data, 54)
    entries = [phoff + i * phentsize for i in range(phnum)]
    end = max(struct.unpack_from("<Q", data, e + 16)[0] + struct.unpack_from("<Q", data, e + 40)[0]
              for e in entries if struct.unpack_from("<I", data, e)[0] == LOAD)
    start = elf_layout._align_up(end, elf_layout.PAGE) + elf_layout.PAGE - 4
    moved = False
    for entry in entries:
        if struct.unpack_from("<I", data, entry)[0] == RELRO:
            struct.pack_into("<QQ", data, entry + 16, start, start)
            struct.pack_into("<Q", data, entry + 40, elf_layout.PAGE + 8)
            moved = True
    if not moved:
        raise AssertionError("%s has no GNU_RELRO range" % source)
    with open(target, "wb") as f:
        f.write(data)
    os.chmod(target, 0o755)


class ChecksOverAFolder(unittest.TestCase):
    def setUp(self):
        self.probe = os.environ["RELRO_PROBE"]
        self.folder = tempfile.mkdtemp(prefix="elf_layout_")
        self.addCleanup(shutil.rmtree, self.folder)

    def test_a_sound_program_passes_both_checks(self):
        shutil.copy(self.probe, self.folder)
        self.assertEqual(elf_layout.check_layout([self.folder]), (1, []))
        self.assertEqual(elf_layout.check_start(self.probe, [self.folder]), (1, []))

    def test_a_broken_program_fails_both_checks(self):
        broken = os.path.join(self.folder, "broken")
        move_relro_past_the_end(self.probe, broken)
        count, failures = elf_layout.check_layout([self.folder])
        self.assertEqual(count, 1)
        self.assertEqual(len(failures), 1)
        self.assertIn("lie in no LOAD segment", failures[0])
        count, failures = elf_layout.check_start(self.probe, [self.folder])
        self.assertEqual(len(failures), 1)
        self.assertIn("cannot apply additional memory protection", failures[0])

    def test_files_that_are_not_loadable_elf_are_skipped(self):
        with open(os.path.join(self.folder, "notes.txt"), "w") as f:
            f.write("not a program")
        os.symlink(self.probe, os.path.join(self.folder, "link"))
        self.assertEqual(elf_layout.check_layout([self.folder]), (0, []))


if __name__ == "__main__":
    unittest.main()
