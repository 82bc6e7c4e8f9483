#!/usr/bin/env python3
"""Checks pe_exports_def.py's stub detection against a second witness: the
symbol table Wine leaves in its DLLs, where winebuild names each stub
__wine_stub_<dll>_<ordinal>. The exports whose code those symbols mark must be
exactly the ones the detection leaves out. (The detection itself does not use
the symbols, so that it also works on a stripped DLL.)

usage: check_stub_detection.py DLL LLVM_NM
"""
import os
import re
import subprocess
import sys
import tempfile

import pe_exports_def


def main(argv):
    dll, nm = argv[1], argv[2]
    with open(dll, "rb") as f:
        data = f.read()
    pe = pe_exports_def.PE(data)
    symbols = subprocess.run([nm, "--defined-only", dll], check=True, capture_output=True, text=True).stdout
    stub_rvas = set()
    for line in symbols.splitlines():
        match = re.match(r"([0-9a-fA-F]+) \w __wine_stub_", line)
        if match:
            stub_rvas.add(int(match.group(1), 16) - pe.image_base)
    marked = {name for name, rva, fwd in pe.exports() if fwd is None and rva in stub_rvas}

    with tempfile.TemporaryDirectory() as scratch:
        result = subprocess.run([sys.executable, pe_exports_def.__file__, dll, os.path.join(scratch, "x.def"), "--list-stubs"],
                                check=True, capture_output=True, text=True)
    detected = set(result.stdout.split())

    name = os.path.basename(dll)
    if not marked:
        print(f"{name}: no __wine_stub_ symbols to compare with (a stripped DLL?)")
        return 1
    missed, wrong = marked - detected, detected - marked
    if missed or wrong:
        print(f"{name}: stub detection differs from the DLL's __wine_stub_ symbols")
        print(f"  stubs not detected ({len(missed)}): {sorted(missed)[:10]}")
        print(f"  real exports taken for stubs ({len(wrong)}): {sorted(wrong)[:10]}")
        return 1
    print(f"{name}: {len(detected)} stubs detected, the same as the DLL's __wine_stub_ symbols mark")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
