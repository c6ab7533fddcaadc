#pragma once

#include <atomic>
#include <cstdint>

// The longest noise a response is measured with: 2^19 values, 10.9 s at
// 48 kHz, longer than any response the pedal takes. A response up to this
// length is measured with noise of its own length, exactly as it always was;
// a longer one with this much noise, in larger blocks, so that the work grows
// with the response's length, not with its square.
inline constexpr int kLongestMeasureNoise = 1 << 19;

// How loud a response makes white noise: the largest value (signed, the first
// of equal ones) of the buffer convolved with uniform white noise of the
// buffer's length, or of kLongestMeasureNoise values for a longer buffer. The
// noise generator is seeded with the current time in whole seconds before
// each call, so calls within one second use the same noise. 0 for an empty
// buffer, and for a call stopped by `cancelled` (checked once per block).
float WhiteNoiseConvolver(const float* buffer, int length, const std::atomic<bool>* cancelled = nullptr);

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
// The same for x of length nx and h of length nh (nx + nh - 1 values), in
// blocks of `blockSize`; 0 when either is empty or `cancelled` became true.
float convolutionPeak(const float* x, int nx, const float* h, int nh, const std::atomic<bool>* cancelled,
                      int blockSize = 16384);
