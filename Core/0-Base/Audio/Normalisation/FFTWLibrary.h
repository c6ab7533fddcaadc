#pragma once

#include <fftw3.h>

#include <string>

// The FFTW functions the loudness measure calls. A run measures an impulse
// response's loudness only when one is added to a pedal, and most runs never
// do: the library is opened here on the first measure, not linked, so the
// program does not map it (and keep it resident) for its whole run.
#define ORVEL_FFTW_FUNCTIONS(F)                                                                                        \
    F(fftw_destroy_plan)                                                                                               \
    F(fftw_execute)                                                                                                    \
    F(fftw_plan_dft_c2r_1d)                                                                                            \
    F(fftw_plan_dft_r2c_1d)

struct FFTWLibrary {
#define ORVEL_FFTW_POINTER(name) decltype(&::name) name = nullptr;
    ORVEL_FFTW_FUNCTIONS(ORVEL_FFTW_POINTER)
#undef ORVEL_FFTW_POINTER

    // The soname opened: FFTW's double-precision library, whose ABI has kept
    // this major version since 3.0.
    static constexpr const char* soname = "libfftw3.so.3";

    // The functions, the library opened on the first call from any thread;
    // none when the library or one of the functions is missing, with why in
    // `error` (the same on every later call).
    static const FFTWLibrary* load(std::string& error);

    // Opens the library of `name` and finds the functions in it, into
    // `functions`; false with why in `error`. load() opens `soname` so, once.
    static bool open(const char* name, FFTWLibrary& functions, std::string& error);
};
