#pragma once

#include <string>

// Converts an audio file (container and codec detected from its content) into
// the FLAC file the Cendral JQ stores: 48 kHz, two channels, 32-bit samples
// (kept as 24 bits), encoder frames of 4096 samples. The output container is
// chosen from the output file name. Returns 1 when the whole audio was
// converted, -1 on any failure, with a message on the error stream and the
// error text set. Runs on the caller's thread and keeps no state.
int FLACConvert(const std::string& inputPath, const std::string& outputPath, std::string& error);
