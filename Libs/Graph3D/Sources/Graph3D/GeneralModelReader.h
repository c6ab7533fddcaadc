#pragma once

#include <QString>

#include <string>

namespace G3D {

struct ParsedModel;

// The reader of any model file, OBJ files with their material libraries
// among them: Assimp, post-processed as drawn::postProcessing says. The
// library (with the dozen it brings) is opened on the first file read this
// way, not linked: the models the program ships are read in their drawn
// form (DrawnModelFormat.h), so a run that reads no other never maps it.
// Any thread may call it; calls are taken one at a time.
ParsedModel readGeneralModel(const QString& path);

// Whether the general reader's library is open in this process.
bool generalReaderOpened();

// The library's soname.
const char* generalReaderLibrary();

} // namespace G3D
