#pragma once

// The golden files editor layout tests compare their trees with, read from
// the source tree (tests/Core/Editor/golden).

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace TestSupport {

// The whole file at `path` below the golden folder, byte for byte; empty when
// it is missing.
inline std::string editorGolden(const std::string& path)
{
    std::ifstream in(std::filesystem::path(ORVEL_EDITOR_GOLDEN_DIR) / path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace TestSupport
