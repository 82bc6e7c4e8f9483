// The module's load configuration (_load_config_used, which the linker points
// the PE's load-config entry at): where its /GS cookie is, so that Windows'
// loader can seed it, and Control Flow Guard's tables and check functions.
// Wine's <winnt.h> has only the old, short layout of the record.
#include <stdint.h>

// lld-link defines the __guard_* symbols the record names: the tables are
// relocated addresses, the counts and flags absolute values.
extern "C" {

// What compiled code calls through for every indirect call: no-ops until the
// loader of a system with Control Flow Guard puts its checks in.
void __cdecl _guard_check_icall_nop(uintptr_t) {}
void _guard_dispatch_icall_nop();
void (*__guard_check_icall_fptr)(uintptr_t) = _guard_check_icall_nop;
void (*__guard_dispatch_icall_fptr)() = _guard_dispatch_icall_nop;

}  // extern "C"

// The dispatch form calls the target in RAX.
__asm__(
    ".text\n"
    ".globl _guard_dispatch_icall_nop\n"
    ".def _guard_dispatch_icall_nop; .scl 2; .type 32; .endef\n"
    ".p2align 4\n"
    "_guard_dispatch_icall_nop:\n"
    "    jmpq *%rax\n");

// The record, 280 bytes (the x64 layout up to GuardEHContinuationCount), in
// assembly: its GuardFlags field takes the value of lld-link's absolute
// symbol __guard_flags, which C++ cannot state as a constant.
__asm__(
    ".section .rdata,\"dr\"\n"
    ".globl _load_config_used\n"
    ".p2align 3\n"
    "_load_config_used:\n"
    "    .long 280\n"                          // Size
    "    .long 0\n"                            // TimeDateStamp
    "    .short 0, 0\n"                        // MajorVersion, MinorVersion
    "    .long 0, 0, 0\n"                      // GlobalFlagsClear, GlobalFlagsSet, CriticalSectionDefaultTimeout
    "    .quad 0, 0, 0, 0, 0, 0\n"             // DeCommit*, LockPrefixTable, MaximumAllocationSize, VirtualMemoryThreshold, ProcessAffinityMask
    "    .long 0\n"                            // ProcessHeapFlags
    "    .short 0, 0\n"                        // CSDVersion, DependentLoadFlags
    "    .quad 0\n"                            // EditList                      (80)
    "    .quad __security_cookie\n"            // SecurityCookie                (88)
    "    .quad 0, 0\n"                         // SEHandlerTable, SEHandlerCount (x86 only)
    "    .quad __guard_check_icall_fptr\n"     // GuardCFCheckFunctionPointer   (112)
    "    .quad __guard_dispatch_icall_fptr\n"  // GuardCFDispatchFunctionPointer
    "    .quad __guard_fids_table\n"           // GuardCFFunctionTable
    "    .quad __guard_fids_count\n"           // GuardCFFunctionCount
    "    .long __guard_flags\n"                // GuardFlags                    (144)
    "    .short 0, 0\n"                        // CodeIntegrity.Flags, .Catalog
    "    .long 0, 0\n"                         // CodeIntegrity.CatalogOffset, .Reserved
    "    .quad __guard_iat_table\n"            // GuardAddressTakenIatEntryTable (160)
    "    .quad __guard_iat_count\n"            // GuardAddressTakenIatEntryCount
    "    .quad __guard_longjmp_table\n"        // GuardLongJumpTargetTable
    "    .quad __guard_longjmp_count\n"        // GuardLongJumpTargetCount
    "    .quad 0, 0, 0, 0\n"                   // DynamicValueRelocTable, CHPEMetadataPointer, GuardRFFailureRoutine(+FunctionPointer)
    "    .long 0\n"                            // DynamicValueRelocTableOffset  (224)
    "    .short 0, 0\n"                        // DynamicValueRelocTableSection, Reserved2
    "    .quad 0\n"                            // GuardRFVerifyStackPointerFunctionPointer
    "    .long 0, 0\n"                         // HotPatchTableOffset, Reserved3
    "    .quad 0, 0\n"                         // EnclaveConfigurationPointer, VolatileMetadataPointer
    "    .quad __guard_eh_cont_table\n"        // GuardEHContinuationTable      (264)
    "    .quad __guard_eh_cont_count\n"        // GuardEHContinuationCount      (272)
);
