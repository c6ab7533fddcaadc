#pragma once

#include <functional>
#include <memory>
#include <string>

// Where the platform keeps temporary files, documents and local data. The core
// asks the one provider of the process; the application installs its own kind
// before the first getInstance, otherwise every answer is empty.
class DefaultFolderProvider {
public:
    using Maker = std::function<std::unique_ptr<DefaultFolderProvider>()>;

    virtual ~DefaultFolderProvider() = default;
    virtual std::string getTemporaryFolder();
    virtual std::string getDocumentsFolder();
    virtual std::string getLocalFolder();

    // Made on the first call, kept until the process ends.
    static DefaultFolderProvider* getInstance();
    // Takes effect only before the first getInstance.
    static void setPlatformMaker(Maker maker);
};
