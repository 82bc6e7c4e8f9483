// __chkstk: called by functions whose frame exceeds a page, with the frame
// size in RAX, before they move RSP. It touches each page of the new frame in
// order, so that the stack's guard page grows the stack one page at a time.
// Every register but RAX's callers' flags is preserved, as the compiler
// expects.
__asm__(
    ".text\n"
    ".globl __chkstk\n"
    ".def __chkstk; .scl 2; .type 32; .endef\n"
    ".p2align 4\n"
    "__chkstk:\n"
    "    pushq %rcx\n"
    "    pushq %rax\n"
    "    leaq 24(%rsp), %rcx\n"  // the caller's RSP before its call
    "    cmpq $0x1000, %rax\n"
    "    jb 2f\n"
    "1:  subq $0x1000, %rcx\n"
    "    testq %rcx, (%rcx)\n"
    "    subq $0x1000, %rax\n"
    "    cmpq $0x1000, %rax\n"
    "    ja 1b\n"
    "2:  subq %rax, %rcx\n"
    "    testq %rcx, (%rcx)\n"
    "    popq %rax\n"
    "    popq %rcx\n"
    "    ret\n");
