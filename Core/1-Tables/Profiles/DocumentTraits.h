#pragma once

namespace DC {

// How its preset and parameter documents and settings maps read.
struct DocumentTraits {};

} // namespace DC
