#pragma once

#include <cstdint>

// How loud a response makes white noise: the largest value (signed, the first
// of equal ones) of the buffer convolved with uniform white noise of the same
// length. The noise generator is seeded with the current time in whole
// seconds before each call, so calls within one second use the same noise.
// 0 for an empty buffer.
float WhiteNoiseConvolver(const float* buffer, int length);

// One noise value in [-1, 1] from the calling thread's generator.
float randsamp();

// The noise value of one draw r of the generator (0 to 2147483647), worked
// in single precision: 2 * (r / 2^31 - 0.5).
float noiseFromDraw(std::int32_t r);

// Restarts the calling thread's noise generator.
void seedNoise(std::uint32_t seed);

// The largest value of the full linear convolution (2n - 1 values) of x with h,
// both of length n, worked through the partitioned convolver in blocks of 16384.
float convolutionPeak(const float* x, const float* h, int n);
