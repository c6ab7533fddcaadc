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
// and once per block of the measure).
//
// The decoded channels are dumped as text to dumpPrefix + "-buf1.log" and
// "-buf2.log", but only when the folder holding them is the user's own and
// closed to everybody else (as one made by mkdtemp is); an empty prefix dumps
// nothing.
float WavNormalizationGainCompute(const std::string& audioPath, const std::string& dumpPrefix,
                                  const std::atomic<bool>* cancelled = nullptr);

// The length in seconds of the audio file as its container or header gives
// it, without decoding it; negative when the file cannot be opened as audio
// or gives no length.
double audioFileDuration(const std::string& audioPath);
