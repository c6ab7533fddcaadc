#pragma once

#include <string_view>

// JSON documents compiled into the program from Core/2-Documents/Parsers/Documents.
namespace EmbeddedDocuments {

// The bytes of the document at that relative path ("ruvenna.json",
// "Editor/ruvenna.json"); empty when there is none. Valid for the whole run.
std::string_view find(std::string_view name);

} // namespace EmbeddedDocuments
