#!/usr/bin/env python3
"""The reference converter on a small fixture: the page renders without
warnings and keeps headings, code, tables and special characters readable.
Exit 77 (skipped) when groff or man is missing, except in CI."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_man  # noqa: E402

CONVERTER = os.path.join(HERE, "..", "..", "tools", "md2man.py")
FIXTURE = os.path.join(HERE, "fixture.md")


class Md2Man(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.page = os.path.join(cls.dir.name, "torvex.5")
        subprocess.run([sys.executable, CONVERTER, FIXTURE, cls.page], check=True)
        with open(FIXTURE, encoding="utf-8") as f:
            cls.markdown = f.read()
        cls.text = check_man.rendered(cls.page)
        cls.ascii_text = check_man.rendered(cls.page, "C")

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def lines(self, text=None):
        return [line.strip() for line in (text or self.text).split("\n")]

    def test_renders_without_warnings_and_shows_every_heading(self):
        self.assertEqual(check_man.render_warnings(self.page), [])
        self.assertEqual(check_man.missing_headings(self.text, self.markdown), [])
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "1. READING STATEMENTS", "2. A SECOND CHAPTER"):
            self.assertIn(section, self.lines())

    def test_code_block_lines_are_kept_verbatim(self):
        block = ["VOR( 113.50 1 1F 0 TVX Torvex_VOR N47:30:15 E8:33:20 400 -2 )", ".TH not a request",
                 "'quoted line", "path\\with\\backslashes\\n", "    tab-indented -1"]
        rendered = self.text.split("\n")
        start = next(i for i, line in enumerate(rendered) if line.strip() == block[0])
        indent = len(rendered[start]) - len(block[0])
        self.assertEqual([line[indent:] for line in rendered[start:start + len(block)]], block)

    def test_text_lines_starting_with_control_characters_are_printed(self):
        body = " ".join(self.lines())
        self.assertIn("...a paragraph line that starts with dots, 'and one that starts with a quote.", body)
        self.assertIn("a backslash \\ is an ordinary character", body)
        self.assertIn("An introduction with bold text, italics, a link and code.", body)

    def test_table_rows_keep_their_cells_in_order(self):
        body = " ".join(" ".join(self.lines()).split())
        for row in ("1 operand: frequency type: freq range: 108.00 to 117.95",
                    "2 operand: flags type: hex",
                    "opt operand: E= elevation type: real range: -500 to 9000",
                    "A automatic, with a | in code", "M manual"):
            self.assertIn(row, body)

    def test_special_characters_have_an_ascii_form(self):
        self.assertIn("An angle of 90\u00b0 is \u00b190 units \u2014 or so; x \u00d7 y.", " ".join(self.lines()))
        self.assertIn("An angle of 90deg is +-90 units -- or so; x x y.", " ".join(self.lines(self.ascii_text)))
        self.assertIn("VOR( . VORTAC(", self.lines(self.ascii_text))


if __name__ == "__main__":
    missing = check_man.tools_missing()
    if missing:
        print("md2man test: missing %s" % ", ".join(missing))
        sys.exit(1 if os.environ.get("CI") else 77)
    unittest.main(verbosity=2)
