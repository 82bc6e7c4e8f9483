#!/usr/bin/env python3
"""scripts/release-zip on small made-up inputs: the same bytes from inputs in
other folders with other times and permissions; entries in the order given
under the archive's folder, at 1980-01-01 with mode 0644 and no extra fields;
SHA256SUMS that checks; the guide's title versioned; bad input refused.

usage: release_zip_test.py PATH_TO_RELEASE_ZIP
"""
import hashlib
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

RELEASE_ZIP = None
# The guide's generated tables sit between marker comments, which a player
# reading the text file should not see; a marker inside a line is text.
GUIDE = (b"# Vandrel: the player's guide\n\nCopy Vandrel.dll into the plugin folder.\n\n"
         b"<!-- figures: console-variables -->\n| `a` | `1` |\n<!-- /figures -->\n\n"
         b"Say <!-- /figures --> in a line.\n")
SHIPPED_GUIDE = (b"# Vandrel 2.3.4.5: the player's guide\n\nCopy Vandrel.dll into the plugin folder.\n\n"
                 b"| `a` | `1` |\n\nSay <!-- /figures --> in a line.\n")
# Bytes that deflate well and badly, as a DLL has both.
DLL = b"MZ" + bytes(4000) + bytes(range(256)) * 8


def run(args, cwd):
    return subprocess.run([sys.executable, RELEASE_ZIP, *args], cwd=cwd, capture_output=True, text=True)


class ReleaseZip(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.root = self.temp.name

    def tearDown(self):
        self.temp.cleanup()

    def inputs(self, folder, mtime, mode):
        """The made-up release inputs in FOLDER, with the given times and permissions."""
        os.makedirs(folder)
        files = {"Vandrel.dll": DLL, "PLAYER-GUIDE.txt": GUIDE, "licenses/Lib.txt": b"Permission is granted.\n"}
        specs = []
        for name, data in files.items():
            path = os.path.join(folder, name.replace("/", "-"))
            with open(path, "wb") as f:
                f.write(data)
            os.chmod(path, mode)
            os.utime(path, (mtime, mtime))
            specs.append(f"{name}={path}")
        return specs

    def pack(self, specs, out="dist/Vandrel-2.3.4.5-windows-x64.zip", cwd=None, guide="PLAYER-GUIDE.txt"):
        cwd = cwd or self.root
        result = run([out, "--version", "2.3.4.5", "--guide", guide, *specs], cwd)
        return result, os.path.join(cwd, out)

    def test_the_same_bytes_from_other_folders_times_and_permissions(self):
        first, first_zip = self.pack(self.inputs(os.path.join(self.root, "a", "in"), 1_700_000_000, 0o755),
                                     cwd=os.path.join(self.root, "a"))
        second, second_zip = self.pack(self.inputs(os.path.join(self.root, "b", "deeper", "in"), 1_800_000_000, 0o600),
                                       cwd=os.path.join(self.root, "b"))
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertEqual(second.returncode, 0, second.stderr)
        with open(first_zip, "rb") as a, open(second_zip, "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_entries_in_order_with_fixed_time_mode_and_no_extra_fields(self):
        result, path = self.pack(self.inputs(os.path.join(self.root, "in"), 1_700_000_000, 0o755))
        self.assertEqual(result.returncode, 0, result.stderr)
        folder = "Vandrel-2.3.4.5-windows-x64/"
        with zipfile.ZipFile(path) as archive:
            infos = archive.infolist()
            self.assertEqual([i.filename for i in infos],
                             [folder + n for n in ("Vandrel.dll", "PLAYER-GUIDE.txt", "licenses/Lib.txt", "SHA256SUMS")])
            self.assertEqual(archive.comment, b"")
            for info in infos:
                with self.subTest(entry=info.filename):
                    self.assertEqual(info.date_time, (1980, 1, 1, 0, 0, 0))
                    self.assertEqual(info.external_attr >> 16, 0o100644)
                    self.assertEqual(info.create_system, 3)
                    self.assertEqual(info.extra, b"")
                    self.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED)
            self.assertEqual(archive.read(folder + "Vandrel.dll"), DLL)
            self.assertLess(archive.getinfo(folder + "Vandrel.dll").compress_size, len(DLL))

    def test_sha256sums_check_every_other_file(self):
        result, path = self.pack(self.inputs(os.path.join(self.root, "in"), 1_700_000_000, 0o644))
        self.assertEqual(result.returncode, 0, result.stderr)
        folder = "Vandrel-2.3.4.5-windows-x64/"
        with zipfile.ZipFile(path) as archive:
            lines = archive.read(folder + "SHA256SUMS").decode().splitlines()
            expected = [f"{hashlib.sha256(archive.read(folder + name)).hexdigest()}  {name}"
                        for name in ("Vandrel.dll", "PLAYER-GUIDE.txt", "licenses/Lib.txt")]
        self.assertEqual(lines, expected)

    def test_the_guide_names_the_version_in_its_title_and_drops_the_figure_markers(self):
        result, path = self.pack(self.inputs(os.path.join(self.root, "in"), 1_700_000_000, 0o644))
        self.assertEqual(result.returncode, 0, result.stderr)
        with zipfile.ZipFile(path) as archive:
            guide = archive.read("Vandrel-2.3.4.5-windows-x64/PLAYER-GUIDE.txt")
        self.assertEqual(guide, SHIPPED_GUIDE)

    def test_prints_the_path_the_listing_and_the_archives_sha256(self):
        result, path = self.pack(self.inputs(os.path.join(self.root, "in"), 1_700_000_000, 0o644))
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        with open(path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        self.assertEqual(lines[0], "dist/Vandrel-2.3.4.5-windows-x64.zip")
        self.assertEqual(lines[1].split(), [str(len(DLL)), "Vandrel-2.3.4.5-windows-x64/Vandrel.dll"])
        self.assertEqual(len(lines), 1 + 4 + 1)
        self.assertEqual(lines[-1], f"SHA-256 {digest}")

    def test_bad_input_is_refused_and_leaves_no_archive(self):
        specs = self.inputs(os.path.join(self.root, "in"), 1_700_000_000, 0o644)
        untitled = os.path.join(self.root, "untitled.txt")
        with open(untitled, "wb") as f:
            f.write(b"Copy the DLL.\n")
        cases = [
            ("a guide without its title", specs[:1] + [f"PLAYER-GUIDE.txt={untitled}"], "PLAYER-GUIDE.txt",
             "not a title starting '# Vandrel'"),
            ("a name given twice", specs + [specs[0]], "PLAYER-GUIDE.txt", "given more than once: Vandrel.dll"),
            ("a name leaving the folder", specs + [f"../x.txt={untitled}"], "PLAYER-GUIDE.txt",
             "not a plain relative name"),
            ("SHA256SUMS given", specs + [f"SHA256SUMS={untitled}"], "PLAYER-GUIDE.txt", "SHA256SUMS is written here"),
            ("a missing file", specs + [f"x.txt={self.root}/absent"], "PLAYER-GUIDE.txt", "cannot read"),
            ("no such guide", specs, "GUIDE.txt", "the guide GUIDE.txt is not among the files"),
        ]
        for what, case_specs, guide, message in cases:
            with self.subTest(what):
                result, path = self.pack(case_specs, guide=guide)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(os.path.dirname(path)) and os.listdir(os.path.dirname(path)))


if __name__ == "__main__":
    RELEASE_ZIP = os.path.abspath(sys.argv.pop(1))
    unittest.main()
