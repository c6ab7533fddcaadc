#pragma once

#include "DefaultFolderProvider.h"

#include <string>

// The application-support folder of a test's own; the backup store takes it
// at its first use in the process.
class FolderOf : public DefaultFolderProvider {
public:
    explicit FolderOf(std::string folder) : folder_(std::move(folder)) {}
    std::string getLocalFolder() override { return folder_; }

private:
    std::string folder_;
};
