#!/usr/bin/env python3
"""Checks what would make a PE file differ between two builds of one commit:

- no folder of the build (source, build tree, microsoft/STL) and no absolute
  path under the usual roots, in 8-bit or UTF-16 text;
- no date or time of day as __DATE__, __TIME__ or __TIMESTAMP__ write them;
- the time stamps are lld-link's /Brepro hash, not a clock: the COFF header's
  TimeDateStamp (and every debug directory entry's) is the low 32 bits of
  XXH64 over the file with those stamps zeroed, and the debug directory has
  its REPRO entry.

usage: check_reproducible.py PE_FILE [--build-folder DIR]...
Exits 1 naming each finding.
"""
import argparse
import os
import re
import sys

import pefile
import xxhash

IMAGE_DEBUG_TYPE_REPRO = 16
MONTHS = "Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec"
# What the preprocessor's date and time macros expand to: "Dec 16 2026",
# "22:28:02", "Wed Dec 16 22:28:02 2026".
DATE_PATTERNS = [
    re.compile(rf"(?:{MONTHS}) [ 0-3][0-9] [12][0-9]{{3}}".encode()),
    re.compile(rb"(?<![0-9])[0-2][0-9]:[0-5][0-9]:[0-5][0-9](?![0-9])"),
]
# Absolute paths of a Linux build machine, and drive-letter paths.
ABSOLUTE_PATH = re.compile(rb"(?<![A-Za-z0-9_.])(?:/(?:home|tmp|work|root|usr|var|opt|srv|mnt|build)/"
                           rb"|[A-Za-z]:[\\/][A-Za-z])")


def texts(data):
    """The file as 8-bit text, and its UTF-16LE text read at both alignments."""
    yield "8-bit", data
    for start in (0, 1):
        chunk = data[start:]
        yield "UTF-16", chunk[: len(chunk) // 2 * 2].decode("utf-16-le", "replace").encode("utf-8", "replace")


def shown(data, at):
    return data[max(0, at - 20): at + 60].decode("latin-1").encode("unicode_escape").decode()


def text_findings(data, folders):
    findings = []
    for kind, text in texts(data):
        for folder in folders:
            for spelling in {folder, folder.replace("/", "\\")}:
                at = text.find(spelling.encode())
                if at >= 0:
                    findings.append(f"build folder {folder} in {kind} text: '{shown(text, at)}'")
        for match in ABSOLUTE_PATH.finditer(text):
            findings.append(f"absolute path in {kind} text: '{shown(text, match.start())}'")
        for pattern in DATE_PATTERNS:
            for match in pattern.finditer(text):
                findings.append(f"build-time date or time in {kind} text: '{shown(text, match.start())}'")
    return findings


def stamp_findings(path, data):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DEBUG"]])
    header = pe.FILE_HEADER
    debug = [entry.struct for entry in getattr(pe, "DIRECTORY_ENTRY_DEBUG", [])]
    stamps = [(header.get_field_absolute_offset("TimeDateStamp"), "the COFF header")]
    stamps += [(entry.get_field_absolute_offset("TimeDateStamp"), f"debug entry type {entry.Type}") for entry in debug]

    zeroed = bytearray(data)
    for offset, _ in stamps:
        zeroed[offset:offset + 4] = bytes(4)
    expected = xxhash.xxh64_intdigest(bytes(zeroed)) & 0xFFFFFFFF

    findings = []
    if not any(entry.Type == IMAGE_DEBUG_TYPE_REPRO for entry in debug):
        findings.append("no REPRO entry in the debug directory: not linked with /Brepro")
    for offset, where in stamps:
        stamp = int.from_bytes(data[offset:offset + 4], "little")
        if stamp != expected:
            findings.append(f"TimeDateStamp of {where} is {stamp:#010x}, not the image's hash {expected:#010x}")
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pe_file")
    parser.add_argument("--build-folder", action="append", default=[])
    args = parser.parse_args()
    with open(args.pe_file, "rb") as f:
        data = f.read()
    folders = sorted({p for folder in args.build_folder for p in (folder, os.path.realpath(folder))})

    findings = text_findings(data, folders) + stamp_findings(args.pe_file, data)
    for finding in findings:
        print(f"{args.pe_file}: {finding}")
    if findings:
        sys.exit(1)
    print(f"{args.pe_file}: no build folder, absolute path or build time; stamped with its own hash")


if __name__ == "__main__":
    main()
