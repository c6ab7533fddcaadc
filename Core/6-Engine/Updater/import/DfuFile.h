#pragma once

// The check of a boot-code (".dfu") file before any of it reaches a device:
// its DFU suffix (signature, length, CRC-32 over all but the CRC itself, a
// vendor and a product other than 0xFFFF) and,
// for a DfuSe file (DFU version 0x011A), its structure of images and elements.

#include <string>

namespace Updater {

// Empty when the file may be downloaded, else what is wrong with it.
std::string checkDfuFile(const std::string& path);

} // namespace Updater
