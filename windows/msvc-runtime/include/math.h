// Replaces Wine's <math.h> with the UCRT's set: every C99 function in its
// double and float forms (ucrtbase.dll exports), long double forms over the
// double ones (long double is double on Windows), and the classification
// macros as the UCRT makes them in C++: overloaded functions, not macros.
#pragma once
#define _INC_MATH
#include <corecrt.h>

#ifdef __cplusplus
extern "C" {
#endif

// Matching each type to itself says that float and double expressions are evaluated at their own
// precision, with no wider intermediate, as SSE arithmetic on x64 does.
typedef float float_t;
typedef double double_t;

// The builtins fold to constants, so these can stand in static initialisers and need nothing from
// the DLL.
#define HUGE_VAL __builtin_huge_val()
#define HUGE_VALF __builtin_huge_valf()
#define HUGE_VALL __builtin_huge_vall()
// INFINITY and NAN have type float, as C requires; widening them to double or long double keeps
// them infinite or NaN.
#define INFINITY __builtin_inff()
#define NAN __builtin_nanf("")
// These are the results fpclassify gives. The finite kinds are zero or negative and the other two
// positive, so fpclassify(1.0) is -1 and fpclassify(INFINITY) is 1.
#define FP_INFINITE 1
#define FP_NAN 2
#define FP_NORMAL (-1)
#define FP_SUBNORMAL (-2)
#define FP_ZERO 0
// Written as a subtraction because 0x80000000 would be an unsigned literal: -2147483647 - 1 gives
// the int -2147483648, the lowest int. FP_ILOGBNAN is the highest, 2147483647.
#define FP_ILOGB0 (-0x7fffffff - 1)
#define FP_ILOGBNAN 0x7fffffff
#define MATH_ERRNO 1
#define MATH_ERREXCEPT 2
// Both bits are set, so the value is 3; callers test it with & for one reporting method, not with
// ==.
#define math_errhandling (MATH_ERRNO | MATH_ERREXCEPT)
// The older names carry the same numbers as FP_SUBNORMAL, FP_NORMAL, FP_INFINITE and FP_NAN above,
// so the two sets must change together.
#define _DENORM (-2)
#define _FINITE (-1)
#define _INFCODE 1
#define _NANCODE 2

// _matherr takes this record by pointer, so field order and types are part of the binary interface
// with the CRT.
struct _exception {
    int type;
    char* name;
    double arg1;
    double arg2;
    double retval;
};
// _cabs takes this by value, so its size of 16 bytes and the order of the two doubles are part of
// the calling convention.
struct _complex {
    double x, y;
};

// The double forms come first because the inline float and long double functions further down call
// them. C linkage keeps their names undecorated, which the import needs in order to resolve.
_ACRTIMP double __cdecl acos(double);
_ACRTIMP double __cdecl asin(double);
_ACRTIMP double __cdecl atan(double);
_ACRTIMP double __cdecl cos(double);
_ACRTIMP double __cdecl sin(double);
_ACRTIMP double __cdecl tan(double);
_ACRTIMP double __cdecl acosh(double);
_ACRTIMP double __cdecl asinh(double);
_ACRTIMP double __cdecl atanh(double);
_ACRTIMP double __cdecl cosh(double);
_ACRTIMP double __cdecl sinh(double);
_ACRTIMP double __cdecl tanh(double);
_ACRTIMP double __cdecl exp(double);
_ACRTIMP double __cdecl exp2(double);
_ACRTIMP double __cdecl expm1(double);
_ACRTIMP double __cdecl log(double);
_ACRTIMP double __cdecl log10(double);
_ACRTIMP double __cdecl log1p(double);
_ACRTIMP double __cdecl log2(double);
_ACRTIMP double __cdecl logb(double);
_ACRTIMP double __cdecl cbrt(double);
_ACRTIMP double __cdecl fabs(double);
_ACRTIMP double __cdecl sqrt(double);
_ACRTIMP double __cdecl erf(double);
_ACRTIMP double __cdecl erfc(double);
_ACRTIMP double __cdecl lgamma(double);
_ACRTIMP double __cdecl tgamma(double);
_ACRTIMP double __cdecl ceil(double);
_ACRTIMP double __cdecl floor(double);
_ACRTIMP double __cdecl nearbyint(double);
// rint follows the current rounding mode, while round takes halfway cases away from zero: in the
// default mode rint(2.5) is 2 and round(2.5) is 3.
_ACRTIMP double __cdecl rint(double);
_ACRTIMP double __cdecl round(double);
_ACRTIMP double __cdecl trunc(double);
_ACRTIMP double __cdecl atan2(double, double);
_ACRTIMP double __cdecl pow(double, double);
_ACRTIMP double __cdecl fmod(double, double);
_ACRTIMP double __cdecl hypot(double, double);
_ACRTIMP double __cdecl fdim(double, double);
_ACRTIMP double __cdecl fmax(double, double);
_ACRTIMP double __cdecl fmin(double, double);
_ACRTIMP double __cdecl copysign(double, double);
_ACRTIMP double __cdecl nextafter(double, double);
_ACRTIMP double __cdecl remainder(double, double);
_ACRTIMP double __cdecl fma(double, double, double);
_ACRTIMP int __cdecl ilogb(double);
_ACRTIMP long long __cdecl llrint(double);
_ACRTIMP long long __cdecl llround(double);
// long is 32 bits on Windows, so lrint and lround cover far less than the long long pair above:
// 3000000000.0 fits llrint but not lrint.
_ACRTIMP long __cdecl lrint(double);
_ACRTIMP long __cdecl lround(double);
_ACRTIMP double __cdecl nan(const char*);
// The second parameter stays long double to match the standard signature, though on Windows it
// holds no more than a double.
_ACRTIMP double __cdecl nexttoward(double, long double);
_ACRTIMP double __cdecl remquo(double, double, int*);
_ACRTIMP double __cdecl scalbn(double, int);
_ACRTIMP double __cdecl scalbln(double, long);
_ACRTIMP double __cdecl frexp(double, int*);
_ACRTIMP double __cdecl ldexp(double, int);
_ACRTIMP double __cdecl modf(double, double*);
// The float imports leave out fabsf, hypotf, ldexpf and frexpf, which are defined inline below.
_ACRTIMP float __cdecl acosf(float);
_ACRTIMP float __cdecl asinf(float);
_ACRTIMP float __cdecl atanf(float);
_ACRTIMP float __cdecl cosf(float);
_ACRTIMP float __cdecl sinf(float);
_ACRTIMP float __cdecl tanf(float);
_ACRTIMP float __cdecl acoshf(float);
_ACRTIMP float __cdecl asinhf(float);
_ACRTIMP float __cdecl atanhf(float);
_ACRTIMP float __cdecl coshf(float);
_ACRTIMP float __cdecl sinhf(float);
_ACRTIMP float __cdecl tanhf(float);
_ACRTIMP float __cdecl expf(float);
_ACRTIMP float __cdecl exp2f(float);
_ACRTIMP float __cdecl expm1f(float);
_ACRTIMP float __cdecl logf(float);
_ACRTIMP float __cdecl log10f(float);
_ACRTIMP float __cdecl log1pf(float);
_ACRTIMP float __cdecl log2f(float);
_ACRTIMP float __cdecl logbf(float);
_ACRTIMP float __cdecl cbrtf(float);
_ACRTIMP float __cdecl sqrtf(float);
_ACRTIMP float __cdecl erff(float);
_ACRTIMP float __cdecl erfcf(float);
_ACRTIMP float __cdecl lgammaf(float);
_ACRTIMP float __cdecl tgammaf(float);
_ACRTIMP float __cdecl ceilf(float);
_ACRTIMP float __cdecl floorf(float);
_ACRTIMP float __cdecl nearbyintf(float);
_ACRTIMP float __cdecl rintf(float);
_ACRTIMP float __cdecl roundf(float);
_ACRTIMP float __cdecl truncf(float);
_ACRTIMP float __cdecl atan2f(float, float);
_ACRTIMP float __cdecl powf(float, float);
_ACRTIMP float __cdecl fmodf(float, float);
_ACRTIMP float __cdecl fdimf(float, float);
_ACRTIMP float __cdecl fmaxf(float, float);
_ACRTIMP float __cdecl fminf(float, float);
_ACRTIMP float __cdecl copysignf(float, float);
_ACRTIMP float __cdecl nextafterf(float, float);
_ACRTIMP float __cdecl remainderf(float, float);
_ACRTIMP float __cdecl fmaf(float, float, float);
_ACRTIMP int __cdecl ilogbf(float);
_ACRTIMP long long __cdecl llrintf(float);
_ACRTIMP long long __cdecl llroundf(float);
_ACRTIMP long __cdecl lrintf(float);
_ACRTIMP long __cdecl lroundf(float);
_ACRTIMP float __cdecl nanf(const char*);
_ACRTIMP float __cdecl nexttowardf(float, long double);
_ACRTIMP float __cdecl remquof(float, float, int*);
_ACRTIMP float __cdecl scalbnf(float, int);
_ACRTIMP float __cdecl scalblnf(float, long);
_ACRTIMP float __cdecl modff(float, float*);
_ACRTIMP double __cdecl _hypot(double, double);
// hypotf below is a thin call to this underscored name.
_ACRTIMP float __cdecl _hypotf(float, float);
_ACRTIMP double __cdecl _copysign(double, double);
_ACRTIMP double __cdecl _chgsign(double);
_ACRTIMP int __cdecl _finite(double);
_ACRTIMP int __cdecl _isnan(double);
// _fpclass answers with its own set of class flags, not with the FP_ values that fpclassify
// returns.
_ACRTIMP int __cdecl _fpclass(double);
_ACRTIMP double __cdecl _cabs(struct _complex);
_ACRTIMP int __cdecl _matherr(struct _exception*);

static __inline float __cdecl hypotf(float _X, float _Y) { return _hypotf(_X, _Y); }
// Only the sign is cleared, so -0.0f becomes 0.0f and a NaN stays a NaN.
static __inline float __cdecl fabsf(float _X) { return __builtin_fabsf(_X); }
// The scaling runs in double, whose exponent range is wider, and the cast rounds once to float:
// ldexpf(1.0f, 3) gives 8.0f, while ldexpf(1.0f, 200) is finite as a double and becomes infinity
// in the cast.
static __inline float __cdecl ldexpf(float _X, int _Y) { return (float)ldexp(_X, _Y); }
// The cast loses nothing: a float widens exactly, and the fraction keeps the same significant
// bits. frexpf(8.0f, &e) returns 0.5f and sets e to 4.
static __inline float __cdecl frexpf(float _X, int* _Y) { return (float)frexp(_X, _Y); }

// long double is a distinct type with the same 64-bit format, so the casts in these wrappers
// change the type and not the value. Being static, they give each source file its own copy and
// need no export under the l names.
static __inline long double __cdecl acosl(long double _X) { return acos((double)_X); }
static __inline long double __cdecl asinl(long double _X) { return asin((double)_X); }
static __inline long double __cdecl atanl(long double _X) { return atan((double)_X); }
static __inline long double __cdecl cosl(long double _X) { return cos((double)_X); }
static __inline long double __cdecl sinl(long double _X) { return sin((double)_X); }
static __inline long double __cdecl tanl(long double _X) { return tan((double)_X); }
static __inline long double __cdecl acoshl(long double _X) { return acosh((double)_X); }
static __inline long double __cdecl asinhl(long double _X) { return asinh((double)_X); }
static __inline long double __cdecl atanhl(long double _X) { return atanh((double)_X); }
static __inline long double __cdecl coshl(long double _X) { return cosh((double)_X); }
static __inline long double __cdecl sinhl(long double _X) { return sinh((double)_X); }
static __inline long double __cdecl tanhl(long double _X) { return tanh((double)_X); }
static __inline long double __cdecl expl(long double _X) { return exp((double)_X); }
static __inline long double __cdecl exp2l(long double _X) { return exp2((double)_X); }
static __inline long double __cdecl expm1l(long double _X) { return expm1((double)_X); }
static __inline long double __cdecl logl(long double _X) { return log((double)_X); }
static __inline long double __cdecl log10l(long double _X) { return log10((double)_X); }
static __inline long double __cdecl log1pl(long double _X) { return log1p((double)_X); }
static __inline long double __cdecl log2l(long double _X) { return log2((double)_X); }
static __inline long double __cdecl logbl(long double _X) { return logb((double)_X); }
static __inline long double __cdecl cbrtl(long double _X) { return cbrt((double)_X); }
static __inline long double __cdecl fabsl(long double _X) { return fabs((double)_X); }
static __inline long double __cdecl sqrtl(long double _X) { return sqrt((double)_X); }
static __inline long double __cdecl erfl(long double _X) { return erf((double)_X); }
static __inline long double __cdecl erfcl(long double _X) { return erfc((double)_X); }
static __inline long double __cdecl lgammal(long double _X) { return lgamma((double)_X); }
static __inline long double __cdecl tgammal(long double _X) { return tgamma((double)_X); }
static __inline long double __cdecl ceill(long double _X) { return ceil((double)_X); }
static __inline long double __cdecl floorl(long double _X) { return floor((double)_X); }
static __inline long double __cdecl nearbyintl(long double _X) { return nearbyint((double)_X); }
static __inline long double __cdecl rintl(long double _X) { return rint((double)_X); }
static __inline long double __cdecl roundl(long double _X) { return round((double)_X); }
static __inline long double __cdecl truncl(long double _X) { return trunc((double)_X); }
// The argument order is passed on unchanged, and atan2 takes the ordinate first, so _X is the y
// coordinate here: atan2l(1, 0) is pi/2.
static __inline long double __cdecl atan2l(long double _X, long double _Y) { return atan2((double)_X, (double)_Y); }
static __inline long double __cdecl powl(long double _X, long double _Y) { return pow((double)_X, (double)_Y); }
static __inline long double __cdecl fmodl(long double _X, long double _Y) { return fmod((double)_X, (double)_Y); }
static __inline long double __cdecl hypotl(long double _X, long double _Y) { return hypot((double)_X, (double)_Y); }
static __inline long double __cdecl fdiml(long double _X, long double _Y) { return fdim((double)_X, (double)_Y); }
static __inline long double __cdecl fmaxl(long double _X, long double _Y) { return fmax((double)_X, (double)_Y); }
static __inline long double __cdecl fminl(long double _X, long double _Y) { return fmin((double)_X, (double)_Y); }
static __inline long double __cdecl copysignl(long double _X, long double _Y) { return copysign((double)_X, (double)_Y); }
static __inline long double __cdecl nextafterl(long double _X, long double _Y) { return nextafter((double)_X, (double)_Y); }
static __inline long double __cdecl remainderl(long double _X, long double _Y) { return remainder((double)_X, (double)_Y); }
// Calling fma keeps the single rounding of the whole expression; writing _X * _Y + _Z could round
// twice.
static __inline long double __cdecl fmal(long double _X, long double _Y, long double _Z) { return fma((double)_X, (double)_Y, (double)_Z); }
static __inline int __cdecl ilogbl(long double _X) { return ilogb((double)_X); }
static __inline long long __cdecl llrintl(long double _X) { return llrint((double)_X); }
static __inline long long __cdecl llroundl(long double _X) { return llround((double)_X); }
static __inline long __cdecl lrintl(long double _X) { return lrint((double)_X); }
static __inline long __cdecl lroundl(long double _X) { return lround((double)_X); }
static __inline long double __cdecl nanl(const char* _X) { return nan(_X); }
// _Y goes through without a cast because nexttoward itself takes a long double there.
static __inline long double __cdecl nexttowardl(long double _X, long double _Y) { return nexttoward((double)_X, _Y); }
// The int pointer needs no conversion, so remquo stores the quotient bits straight into the
// caller's variable.
static __inline long double __cdecl remquol(long double _X, long double _Y, int* _Z) { return remquo((double)_X, (double)_Y, _Z); }
static __inline long double __cdecl scalbnl(long double _X, int _Y) { return scalbn((double)_X, _Y); }
static __inline long double __cdecl scalblnl(long double _X, long _Y) { return scalbln((double)_X, _Y); }
static __inline long double __cdecl frexpl(long double _X, int* _Y) { return frexp((double)_X, _Y); }
static __inline long double __cdecl ldexpl(long double _X, int _Y) { return ldexp((double)_X, _Y); }
// modf writes through a double pointer, which a long double pointer does not convert to, so the
// whole part lands in a local and is then copied out. modfl(-3.25, &w) sets w to -3 and returns
// -0.25. _Y is written unconditionally and must not be null.
static __inline long double __cdecl modfl(long double _X, long double* _Y) { double _I; long double _R = modf((double)_X, &_I); *_Y = _I; return _R; }

#ifdef __cplusplus
}

extern "C++" {
// Templates cannot have C linkage, hence the extern "C++" block around them. The builtin takes its
// five results in the fixed order NaN, infinite, normal, subnormal, zero; swapping two would
// mislabel values. _Ty keeps the argument's own type, which matters: 1e-40f is subnormal as a
// float but would be normal once widened to double.
template <class _Ty> inline int fpclassify(_Ty _X) throw() {
    return __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, _X);
}
// This reads the sign itself, so it is true for -0.0, where _X < 0 is false. The conversion to
// bool turns the builtin's non-zero int into true.
template <class _Ty> inline bool signbit(_Ty _X) throw() { return __builtin_signbit(_X); }
template <class _Ty> inline bool isfinite(_Ty _X) throw() { return __builtin_isfinite(_X); }
template <class _Ty> inline bool isinf(_Ty _X) throw() { return __builtin_isinf(_X); }
template <class _Ty> inline bool isnan(_Ty _X) throw() { return __builtin_isnan(_X); }
// False for zero and subnormal numbers as well as for infinities and NaNs, so it is not the same
// test as isfinite.
template <class _Ty> inline bool isnormal(_Ty _X) throw() { return __builtin_isnormal(_X); }
// Unlike the > operator, these comparisons raise no invalid-operation flag for a quiet NaN; they
// just return false. Two type parameters let a float be compared with a double.
template <class _Ty1, class _Ty2> inline bool isgreater(_Ty1 _X, _Ty2 _Y) throw() { return __builtin_isgreater(_X, _Y); }
template <class _Ty1, class _Ty2> inline bool isgreaterequal(_Ty1 _X, _Ty2 _Y) throw() { return __builtin_isgreaterequal(_X, _Y); }
template <class _Ty1, class _Ty2> inline bool isless(_Ty1 _X, _Ty2 _Y) throw() { return __builtin_isless(_X, _Y); }
template <class _Ty1, class _Ty2> inline bool islessequal(_Ty1 _X, _Ty2 _Y) throw() { return __builtin_islessequal(_X, _Y); }
// Differs from != when an operand is NaN: != is true, this is false.
template <class _Ty1, class _Ty2> inline bool islessgreater(_Ty1 _X, _Ty2 _Y) throw() { return __builtin_islessgreater(_X, _Y); }
// The one comparison here that a NaN makes true: isunordered(1.0, NAN) is true, isunordered(1.0,
// 2.0) is false.
template <class _Ty1, class _Ty2> inline bool isunordered(_Ty1 _X, _Ty2 _Y) throw() { return __builtin_isunordered(_X, _Y); }
}
#else
// C has no overloading, so here the type-generic builtins are reached by macros. Each argument
// appears once in its expansion, so side effects happen once. The results are ints: test them for
// non-zero rather than against 1.
#define fpclassify(x) __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, x)
#define signbit(x) __builtin_signbit(x)
#define isfinite(x) __builtin_isfinite(x)
#define isinf(x) __builtin_isinf(x)
#define isnan(x) __builtin_isnan(x)
#define isnormal(x) __builtin_isnormal(x)
#endif

#if defined(_USE_MATH_DEFINES) && !defined(_MATH_DEFINES_DEFINED)
#define _MATH_DEFINES_DEFINED
#define M_E 2.71828182845904523536
#define M_LOG2E 1.44269504088896340736
#define M_LOG10E 0.434294481903251827651
#define M_LN2 0.693147180559945309417
#define M_LN10 2.30258509299404568402
#define M_PI 3.14159265358979323846
#define M_PI_2 1.57079632679489661923
#define M_PI_4 0.785398163397448309616
// In the next three names the underscore stands for division: 1/pi, 2/pi and 2/sqrt(pi).
#define M_1_PI 0.318309886183790671538
#define M_2_PI 0.636619772367581343076
#define M_2_SQRTPI 1.12837916709551257390
#define M_SQRT2 1.41421356237309504880
#define M_SQRT1_2 0.707106781186547524401
#endif

