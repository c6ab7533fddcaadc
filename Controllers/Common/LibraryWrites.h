#pragma once

#include "ErrorTypes.h"

#include <string>

// What the screens that write the preset library (the library panel, the
// save-as sheet) make of the store's answer to a write.
namespace LibraryWrites {

// Whether the store refused the write; an empty list to store is no refusal.
bool refused(const DCError& error);

// What the store said, without the code's general message in front of it.
std::string reasonOf(const DCError& error);

// What a write asked while the library is read again after a refused one is
// told: the tree that lands would hide it.
inline constexpr const char* kWhileReloading =
    "The library is being read again after a change it could not save. Try again in a moment.";

} // namespace LibraryWrites
