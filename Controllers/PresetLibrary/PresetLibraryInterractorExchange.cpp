// The ".syx" exchange file of the library: export and import.
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"

void PresetLibraryInterractor::readLibraryPresetsToVectorRequest(const NodeList& /*nodes*/) {}

void PresetLibraryInterractor::readBackupToVectorRequest(const NodeList& nodes)
{
    readLibraryPresetsToVectorRequest(nodes);
}

bool PresetLibraryInterractor::saveLibraryPresetVectorToFile(const std::string& /*path*/) { return false; }

void PresetLibraryInterractor::importPresetsFromFile(const std::string& /*path*/) {}

void PresetLibraryInterractor::importPresetsFromFile(bool /*confirm*/, bool /*createFolder*/) {}
