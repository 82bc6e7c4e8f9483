"""Every source file says what it is for on its first line, includes the
folders without a public include/ directory from the root of the tree, and
marks its sections with one kind of banner; a product file long enough to
lose a reader opens with an index of its sections, each marked in the body.
Checked over the tree, and the checker itself against planted files."""
import os
import re
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# The product and its tools; scripts/ and docs/ hold no C++.
SOURCE_FOLDERS = ("drill", "plugin", "sdk", "host", "sim", "play", "apps", "fuzz", "bench", "windows", "tests")
# Folders whose headers sit beside their sources, with no include/<name>/ of
# their own: a bare name would only find the header through the including
# file's own folder, which the root-based path keeps from being relied on.
ROOTED_FOLDERS = ("drill", "plugin", "apps", "fuzz")

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
# The one banner: `// ` and a long run of dashes before the section's name.
# Short runs (`// ---- name`) were the other style.
SHORT_BANNER = re.compile(r"^\s*//\s*-{2,7}\s+\S")
# Past this many lines a product file opens with "Index of this file:" and a
# "//   [SECTION] Name" line for each section, each found again in the body
# as "// -----...----- [SECTION] Name". Tests and benchmarks are left out.
INDEXED_FROM_LINES = 300
TEST_FOLDERS = ("tests", "bench")
INDEX_ENTRY = re.compile(r"^//\s+\[SECTION\] (.+)$")
SECTION_BANNER = re.compile(r"^\s*//\s*-{8,}\s+\[SECTION\] (.+)$")


def source_files(root):
    for folder in SOURCE_FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(dirpath, name)


def purpose_problem(path, lines):
    """A .cpp opens with a comment line; a header too, or with #pragma once
    and then (after blank lines) a comment line."""
    if lines and lines[0].startswith("//"):
        return None
    if path.endswith(".h") and lines and lines[0].strip() == "#pragma once":
        following = [line for line in lines[1:] if line.strip()]
        if following and following[0].lstrip().startswith("//"):
            return None
        return "no purpose comment after #pragma once"
    return "does not open with a purpose comment"


def index_problems(relative, lines):
    if relative.split(os.sep)[0] in TEST_FOLDERS or len(lines) <= INDEXED_FROM_LINES:
        return []
    head = lines[:40]
    if not any("Index of this file:" in line for line in head):
        return [f"{relative}: {len(lines)} lines and no 'Index of this file:' at its top"]
    listed = [m.group(1).strip() for line in head if (m := INDEX_ENTRY.match(line))]
    marked = [m.group(1).strip() for line in lines if (m := SECTION_BANNER.match(line))]
    problems = [f"{relative}: the index lists '{name}', which no banner marks" for name in listed if name not in marked]
    problems += [f"{relative}: the banner '{name}' is not in the index" for name in marked if name not in listed]
    return problems


def layout_problems(root):
    problems = []
    for path in source_files(root):
        relative = os.path.relpath(path, root)
        with open(path, encoding="utf-8", errors="replace") as file:
            lines = file.read().split("\n")
        problem = purpose_problem(path, lines)
        if problem:
            problems.append(f"{relative}: {problem}")
        problems += index_problems(relative, lines)
        folder = os.path.dirname(path)
        rooted = relative.split(os.sep)[0] in ROOTED_FOLDERS
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if rooted and match and "/" not in match.group(1) and os.path.isfile(os.path.join(folder, match.group(1))):
                problems.append(f"{relative}:{number}: includes its own folder's {match.group(1)} by bare name")
            if SHORT_BANNER.match(line):
                problems.append(f"{relative}:{number}: a short banner; use `// ----...---- name`")
    return problems


class TheTree(unittest.TestCase):
    def test_every_source_file_keeps_the_layout(self):
        self.assertEqual(layout_problems(ROOT), [])


class TheChecker(unittest.TestCase):
    """Each case: files planted in a tree of their own, and the problems the
    checker must report for them (none for files that keep the layout)."""

    CASES = [
        # name, {path: text}, expected problems
        ("a commented source and header", {
            "drill/a.cpp": '// What a is for.\n#include "drill/a.h"\n',
            "drill/a.h": "#pragma once\n\n// What a is for.\n",
            "windows/w.h": "// A comment before the guard also says it.\n#pragma once\n",
        }, []),
        ("a source opening with code", {
            "sim/src/b.cpp": '#include "sim/b.h"\n',
        }, ["sim/src/b.cpp: does not open with a purpose comment"]),
        ("a header with nothing said after the guard", {
            "host/include/host/c.h": "#pragma once\n\n#include <string>\n",
        }, ["host/include/host/c.h: no purpose comment after #pragma once"]),
        ("an empty header", {
            "tests/kit/d.h": "",
        }, ["tests/kit/d.h: does not open with a purpose comment"]),
        ("bare includes of the own folder, where the root is the rule", {
            "apps/e.cpp": '// E.\n#include "e.h"\n#include <f.h>\n',
            "apps/e.h": "#pragma once\n// E.\n",
            "apps/f.h": "#pragma once\n// F.\n",
        }, ['apps/e.cpp:2: includes its own folder\'s e.h by bare name',
            'apps/e.cpp:3: includes its own folder\'s f.h by bare name']),
        ("bare names that are no header of the folder, or folders with an include/", {
            "fuzz/g.cpp": '// G.\n#include "imgui.h"\n#include <string>\n',
            "host/src/h.cpp": '// H.\n#include "handle.h"\n',
            "host/src/handle.h": "#pragma once\n// Handles.\n",
        }, []),
        ("a short banner beside a long one", {
            "sim/src/i.cpp": "// I.\n// ---- reading\n    // ------------------------------------ writing\n",
        }, ["sim/src/i.cpp:2: a short banner; use `// ----...---- name`"]),
        ("long files with and without their index", {
            "sim/src/long.cpp": "// Long.\n" + "x;\n" * 301,
            "host/src/indexed.cpp": ("// Indexed.\n//\n// Index of this file:\n//   [SECTION] One\n//   [SECTION] Two\n"
                                     "// ---------------------------------------- [SECTION] One\n" + "x;\n" * 301
                                     + "// ---------------------------------------- [SECTION] Three\n"),
            "tests/sim/long_test.cpp": "// A long test.\n" + "x;\n" * 400,
        }, ["sim/src/long.cpp: 303 lines and no 'Index of this file:' at its top",
            "host/src/indexed.cpp: the index lists 'Two', which no banner marks",
            "host/src/indexed.cpp: the banner 'Three' is not in the index"]),
    ]

    def test_cases(self):
        for name, files, expected in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in files.items():
                    full = os.path.join(root, path)
                    os.makedirs(os.path.dirname(full), exist_ok=True)
                    with open(full, "w", encoding="utf-8") as file:
                        file.write(text)
                self.assertEqual(sorted(layout_problems(root)), sorted(expected))


if __name__ == "__main__":
    unittest.main()
