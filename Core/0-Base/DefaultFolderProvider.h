#pragma once

#include <memory>
#include <string>

// Where the platform keeps temporary files, documents, local data and
// downloads. The core asks the provider of the installed platform services;
// without one, every answer is empty. The core builds no such path itself.
class DefaultFolderProvider {
public:
    virtual ~DefaultFolderProvider() = default;
    virtual std::string getTemporaryFolder();
    virtual std::string getDocumentsFolder();
    // The per-user data folder of the application.
    virtual std::string getLocalFolder();
    // The user's downloads folder; neither made nor checked.
    virtual std::string getDownloadsFolder();
    // The user's cache folder; neither made nor checked.
    virtual std::string getCacheFolder();
    // Where the application's built-in firmware files lie; neither made nor checked.
    virtual std::string getFirmwareResourceFolder();

    // The installed provider, else one whose answers are all empty; never null.
    static std::shared_ptr<DefaultFolderProvider> getInstance();
};
