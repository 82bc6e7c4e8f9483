"""The quoted blocks of scripts/doc-figures on made-up Markdown and output: a
figure that changed must show, a wall-clock time must not, and rewriting a
block must leave the rest of the file alone."""
import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))

from doc_figures import blocks, figures  # noqa: E402

REPORT_END = "Simulated 253.0 s in 30365 frames, 0.17 s of wall time.\n"

DOC = ("# Title\n\nBefore.\n\n"
       "<!-- figures: first -->\n```\nold first\n" + REPORT_END + "```\n<!-- /figures -->\n\n"
       "Between.\n\n"
       "<!-- figures: second -->\n| a |\n|---|\n| 1 |\n<!-- /figures -->\nAfter.\n")


class Comparing(unittest.TestCase):
    def test_only_the_wall_clock_time_is_masked(self):
        cases = [  # the fresh last line, whether the block still says what the program says
            ("Simulated 253.0 s in 30365 frames, 0.29 s of wall time.\n", True),
            ("Simulated 253.0 s in 30365 frames, 12 s of wall time.\n", True),
            ("Simulated 254.0 s in 30365 frames, 0.17 s of wall time.\n", False),
            ("Simulated 253.0 s in 30366 frames, 0.17 s of wall time.\n", False),
        ]
        for fresh, same in cases:
            with self.subTest(fresh=fresh):
                self.assertEqual(blocks.same("x\n" + REPORT_END, "x\n" + fresh), same)

    def test_the_diff_shows_the_changed_figure(self):
        diff = blocks.difference("README.md", "first", "saves 29\n", "saves 30\n")
        self.assertIn("-saves 29\n", diff)
        self.assertIn("+saves 30\n", diff)
        self.assertIn("README.md (first", diff)


class Rewriting(unittest.TestCase):
    def test_a_block_is_replaced_and_nothing_else(self):
        rewritten = blocks.replaced(DOC, "first", "new\n")
        self.assertEqual(blocks.body(rewritten, "first"), "new\n")
        self.assertEqual(blocks.body(rewritten, "second"), blocks.body(DOC, "second"))
        self.assertEqual(rewritten.replace("<!-- figures: first -->\nnew\n", ""),
                         DOC.replace("<!-- figures: first -->\n" + blocks.body(DOC, "first"), ""))

    def test_a_block_that_is_not_there_whole_is_an_error_not_a_guess(self):
        cases = {
            "missing": DOC.replace("<!-- figures: first -->\n", ""),
            "twice": DOC + "<!-- figures: first -->\nagain\n<!-- /figures -->\n",
            "never closed": "<!-- figures: first -->\nold\n",
            "opening inside a line": "text <!-- figures: first -->\nold\n<!-- /figures -->\n",
        }
        for name, text in cases.items():
            with self.subTest(name):
                with self.assertRaises(blocks.BlockError):
                    blocks.replaced(text, "first", "new\n")


class Excerpts(unittest.TestCase):
    OUTPUT = "".join(f"line {n}\n" for n in range(1, 9)) + "HUD: end\nlast\n"

    def test_the_head_then_everything_from_the_first_match_after_it(self):
        self.assertEqual(figures.excerpt(self.OUTPUT, 2, r"^HUD: "), "line 1\nline 2\n...\nHUD: end\nlast\n")

    def test_a_match_inside_the_head_does_not_count(self):
        self.assertEqual(figures.excerpt(self.OUTPUT, 3, r"^line [1-4]"), "line 1\nline 2\nline 3\n...\n"
                         + "".join(f"line {n}\n" for n in range(4, 9)) + "HUD: end\nlast\n")

    def test_output_without_the_line_is_an_error(self):
        with self.assertRaises(figures.RunError):
            figures.excerpt(self.OUTPUT, 2, r"^Replay: ")


class VariableListing(unittest.TestCase):
    """`vandrel-sim --list-variables` read back into a table: its columns are cut where the header's start."""
    HEADER = "NAME       DEFAULT  DESCRIPTION\n"

    def test_rows_are_cut_at_the_headers_columns(self):
        cases = [  # the listing's rows, what they read as
            ("speed      400.0    Higher is faster\n", [("speed", "400.0", "Higher is faster")]),
            ("a          1        Two  blanks, a | bar\n", [("a", "1", "Two  blanks, a | bar")]),
            ("long_name  \"\"       \n", [("long_name", '""', "")]),
            ("x          1        one\ny          0        two\n", [("x", "1", "one"), ("y", "0", "two")]),
        ]
        for listing, rows in cases:
            with self.subTest(listing=listing):
                self.assertEqual(figures.listed_variables(self.HEADER + listing), rows)

    def test_a_listing_it_cannot_read_is_an_error_not_a_guess(self):
        cases = [
            "",                                                   # nothing printed
            "name  default  description\nx  1  one\n",           # no header
            self.HEADER,                                          # no variable
            self.HEADER + "overlong_name_x1  one\n",             # a row out of the columns
            self.HEADER + "x\n",                                  # a row too short
        ]
        for listing in cases:
            with self.subTest(listing=listing):
                with self.assertRaises(figures.RunError):
                    figures.listed_variables(listing)

    def test_the_table_is_padded_to_its_widest_cells(self):
        self.assertEqual(figures.padded_table(["A", "Long header"], [["wide cell", "b \\| c"]]),
                         "| A         | Long header |\n"
                         "|-----------|-------------|\n"
                         "| wide cell | b \\| c      |\n")


class ExplainedVariables(unittest.TestCase):
    """A generated table lists the variables; the prose around it must explain each, as (`name`)."""
    GUIDE = ("# Guide\n\n## Settings\n\n<!-- figures: vars -->\n| `a` | (`b`) |\n<!-- /figures -->\n\n"
             "- *A* (`a`): does a.\n\n## Other\n\n- *C* (`c`): said elsewhere.\n")

    def test_only_the_sections_own_prose_counts(self):
        cases = [  # names, the ones left unexplained
            (["a"], []),
            (["a", "b"], ["b"]),   # in the generated block only
            (["a", "c"], ["c"]),   # in another section only
            (["d"], ["d"]),
        ]
        for names, missing in cases:
            with self.subTest(names=names):
                self.assertEqual(blocks.unexplained(names, self.GUIDE, "vars"), missing)

    def test_a_guide_without_the_section_is_an_error(self):
        with self.assertRaises(blocks.BlockError):
            blocks.unexplained(["a"], "# Guide\n\n## Other\n", "vars")


if __name__ == "__main__":
    unittest.main()
