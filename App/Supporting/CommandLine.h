#pragma once

// The options Orvel takes: --help and --version (the version and the date of
// its release), each printing and ending the program with status 0; any other option is refused with a message and
// status 1. Qt's own options (-platform, -style, ...) pass through to the
// application object. Nothing here needs a display; running does, and
// without one the program ends with one line and status 1.
namespace CommandLine {

// Handles the arguments; returns only when the application is to run.
void process(int argc, char** argv, const char* releaseDate);

} // namespace CommandLine
