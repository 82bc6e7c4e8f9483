// Small globals every module has: _fltused (its presence tells the linker
// the module uses floating point) and __isa_available, the instruction-set
// level the standard library's bit and maths functions test before using
// POPCNT, LZCNT/TZCNT or FMA.
#include <intrin.h>
#include <isa_availability.h>

#include "module_init.h"

extern "C" {
int _fltused = 0x9875;
int __isa_available = __ISA_AVAILABLE_X86;
}

namespace vandrel_crt {

void detectIsa() {
    int info[4] = {};
    __cpuid(info, 0);
    const int maxLeaf = info[0];
    __cpuid(info, 1);
    const bool sse42 = (info[2] & (1 << 20)) != 0 && (info[2] & (1 << 23)) != 0;  // SSE4.2 and POPCNT
    const bool osxsave = (info[2] & (1 << 27)) != 0;
    const bool avx = (info[2] & (1 << 28)) != 0 && osxsave && (_xgetbv(0) & 6) == 6;
    int level = __ISA_AVAILABLE_SSE2;
    if (sse42) level = __ISA_AVAILABLE_SSE42;
    if (sse42 && avx) {
        level = __ISA_AVAILABLE_AVX;
        if (maxLeaf >= 7) {
            __cpuidex(info, 7, 0);
            const bool avx2 = (info[1] & (1 << 5)) != 0;
            const bool bmi = (info[1] & (1 << 3)) != 0 && (info[1] & (1 << 8)) != 0;  // BMI1 and BMI2
            __cpuid(info, 0x80000001);
            const bool lzcnt = (info[2] & (1 << 5)) != 0;
            if (avx2 && bmi && lzcnt) level = __ISA_AVAILABLE_AVX2;
        }
    }
    __isa_available = level;
}

}  // namespace vandrel_crt
