#pragma once

#include <atomic>
#include <string>

// The gain that evens out the loudness of impulse responses: each channel of
// the response, resampled to 48 kHz stereo, is convolved with white noise of
// the same length, and the gain is the reciprocal of the geometric mean of
// the two output peaks (a response longer than kLongestMeasureNoise is
// measured with that much noise, WhiteNoiseConvolver.h). Returns -1 when the file cannot be read as audio, has
// no samples, or the peaks give no finite positive gain (a silent channel),
// and when `cancelled` became true (it is looked at while the file is decoded
// and once per block of the measure). With `longestSeconds` above 0, the
// decode stops as soon as the file has lasted longer than that (measured as
// it decodes, whatever its header says; a few thousand frames of the
// resampler's tail are let pass): -1, and `tooLong` is set. When FFTW's
// library cannot be opened (it is opened on the first measure,
// FFTWLibrary.h) the file is not decoded: -1, with why in `error`.
//
// The decoded channels are dumped as text to dumpPrefix + "-buf1.log" and
// "-buf2.log", but only when the folder holding them is the user's own and
// closed to everybody else (as one made by mkdtemp is); an empty prefix dumps
// nothing.
float WavNormalizationGainCompute(const std::string& audioPath, const std::string& dumpPrefix,
                                  const std::atomic<bool>* cancelled = nullptr, double longestSeconds = 0,
                                  bool* tooLong = nullptr, std::string* error = nullptr);

// The length in seconds of the audio file as its container or header gives
// it, without decoding it; negative when the file cannot be opened as audio
// or gives no length.
double audioFileDuration(const std::string& audioPath);
