#!/usr/bin/env python3
"""Writes a module-definition (.def) file from a PE DLL's export table, for
llvm-dlltool to turn into an import library.

Exports that the DLL only stubs are left out, so that a use of one fails at
link time rather than aborting at run time. A stub is recognised from its
code, not from a list: Wine's winebuild emits every export that a DLL's
definition file marks `@ stub` as the same four instructions,

    sub  $0x28, %rsp
    lea  <dll name>(%rip), %rcx
    lea  <function name>(%rip), %rdx
    call __wine_spec_unimplemented_stub

so an export whose code has that shape, and whose call goes where most such
shapes in the DLL go, is a stub. Forwarded exports are kept (the loader
resolves them); exports by ordinal only are not importable by name and are
skipped.

Wine's ucrtbase.dll also exports what belongs to vcruntime140.dll on Windows
(__CxxFrameHandler3, _CxxThrowException, ...); `--owned-by OTHER.dll` leaves
out every name that OTHER.dll exports, so that each function is imported from
the DLL that has it on Windows too.

usage: pe_exports_def.py DLL OUTPUT.def [--owned-by OTHER.dll]... [--report] [--list-stubs]
"""
import struct
import sys
from collections import Counter

STUB_HEAD = bytes.fromhex("4883ec28488d0d")  # sub $0x28,%rsp; lea ...(%rip),%rcx


class PE:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not a PE file (no MZ header)")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file (no PE signature)")
        machine, nsections, _, _, _, opt_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        magic = struct.unpack_from("<H", data, opt)[0]
        if magic != 0x20B:
            raise ValueError("not a PE32+ (64-bit) image")
        self.image_base = struct.unpack_from("<Q", data, opt + 24)[0]
        self.export_rva, self.export_size = struct.unpack_from("<II", data, opt + 112)
        self.sections = []
        sec = opt + opt_size
        for i in range(nsections):
            _, vsize, vaddr, rawsize, rawptr = struct.unpack_from("<8sIIII", data, sec + 40 * i)
            self.sections.append((vaddr, max(vsize, rawsize), rawptr, rawsize))

    def offset(self, rva):
        for vaddr, size, rawptr, rawsize in self.sections:
            if vaddr <= rva < vaddr + size:
                if rva - vaddr >= rawsize:
                    return None
                return rawptr + rva - vaddr
        return None

    def cstring(self, rva):
        off = self.offset(rva)
        end = self.data.index(b"\0", off)
        return self.data[off:end].decode("ascii")

    def exports(self):
        """(name, rva, forwarder) for every export by name."""
        if self.export_rva == 0:
            return []
        d = self.offset(self.export_rva)
        (_, _, _, _, _, _, nfuncs, nnames, funcs, names, ordinals) = struct.unpack_from("<IIHHIIIIIII", self.data, d)
        result = []
        for i in range(nnames):
            name = self.cstring(struct.unpack_from("<I", self.data, self.offset(names) + 4 * i)[0])
            index = struct.unpack_from("<H", self.data, self.offset(ordinals) + 2 * i)[0]
            rva = struct.unpack_from("<I", self.data, self.offset(funcs) + 4 * index)[0]
            forwarded = self.export_rva <= rva < self.export_rva + self.export_size
            result.append((name, rva, self.cstring(rva) if forwarded else None))
        return result

    def stub_call_target(self, rva):
        """The call target if the code at rva has the stub shape, else None."""
        off = self.offset(rva)
        if off is None:
            return None
        code = self.data[off:off + 23]
        if len(code) < 23 or not code.startswith(STUB_HEAD) or code[11:14] != bytes.fromhex("488d15") or code[18] != 0xE8:
            return None
        return rva + 23 + struct.unpack_from("<i", code, 19)[0]


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    dll, out = argv[1], argv[2]
    with open(dll, "rb") as f:
        pe = PE(f.read())
    owned = set()
    for i, arg in enumerate(argv):
        if arg == "--owned-by":
            with open(argv[i + 1], "rb") as f:
                owned.update(name for name, _, _ in PE(f.read()).exports())
    exports = [e for e in pe.exports() if e[0] not in owned]
    elsewhere = len(pe.exports()) - len(exports)
    targets = {name: pe.stub_call_target(rva) for name, rva, fwd in exports if fwd is None}
    counts = Counter(t for t in targets.values() if t is not None)
    # One routine reports every stub; a lone look-alike elsewhere is real code.
    stub_target = counts.most_common(1)[0][0] if counts and counts.most_common(1)[0][1] > 1 else None
    kept, stubs = [], []
    for name, rva, fwd in exports:
        if fwd is None and stub_target is not None and targets[name] == stub_target:
            stubs.append(name)
        else:
            kept.append((name, rva, fwd))
    library = dll.replace("\\", "/").rsplit("/", 1)[-1]
    with open(out, "w") as f:
        f.write(f"; generated from the export table of {library}: {len(kept)} exports kept, "
                f"{len(stubs)} stubs and {elsewhere} names of other DLLs left out\n")
        f.write(f"LIBRARY {library}\nEXPORTS\n")
        for name, rva, fwd in sorted(kept):
            # Data exports need DATA so that no call thunk is made for them.
            data = pe.offset(rva) is not None and fwd is None and not is_code(pe, rva)
            f.write(f"  {name}{' DATA' if data else ''}\n")
    if "--list-stubs" in argv:
        for name in sorted(stubs):
            print(name)
    if "--report" in argv:
        print(f"{library}: {len(kept)} exports kept, {len(stubs)} stubs and {elsewhere} names of other DLLs left out")
    return 0


def is_code(pe, rva):
    # Section characteristics: IMAGE_SCN_CNT_CODE (0x20) or MEM_EXECUTE (0x20000000).
    data = pe.data
    peoff = struct.unpack_from("<I", data, 0x3C)[0]
    nsections = struct.unpack_from("<H", data, peoff + 6)[0]
    opt_size = struct.unpack_from("<H", data, peoff + 20)[0]
    sec = peoff + 24 + opt_size
    for i in range(nsections):
        vsize, vaddr, rawsize = struct.unpack_from("<III", data, sec + 40 * i + 8)
        chars = struct.unpack_from("<I", data, sec + 40 * i + 36)[0]
        if vaddr <= rva < vaddr + max(vsize, rawsize):
            return bool(chars & 0x20000020)
    return True


if __name__ == "__main__":
    sys.exit(main(sys.argv))
