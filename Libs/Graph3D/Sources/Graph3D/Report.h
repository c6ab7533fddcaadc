#pragma once

#include <string>

namespace G3D {

// Writes one line of the library's failure reports ("ERROR::…") to the
// standard output, at once.
void report(const std::string& line);

} // namespace G3D
