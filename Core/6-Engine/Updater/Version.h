#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Updater {

// What the updater knows of the newest firmware of one model: the revisions
// of its application, DSP and boot-code firmware, the files of the release
// with the local paths of their stored copies, the address they come from and
// the model's fidpid.
class Version {
public:
    struct Revision {
        int major = 0;
        int minor = 0;
        unsigned int build = 0;
        bool beta = false;

        // Revisions order by major * 100 + minor; the beta flag takes no part.
        int ordinal() const { return major * 100 + minor; }
        friend bool operator==(const Revision&, const Revision&) = default;
    };

    Version() = default;

    // The record of the model's section of an index text; empty when the text
    // holds no section of that model. Accepts any text.
    static std::shared_ptr<Version> readFromFile(unsigned int fidpid, const std::string& text);

    // The revision stored inside an application or DSP firmware file; zero
    // when the file cannot be read that far or holds no digits there.
    Revision getRevision(const std::string& path) const;
    // The revision in the name of a Kavrinth-platform application file; zero
    // when its digits are not digits.
    static Revision getKavrinthRevision(const std::string& path);
    // The revision in the name of a boot-code file.
    static Revision getDFURevision(const std::string& path);

    // Sets the application, DSP and boot-code revisions from the stored files.
    void fillVersion();
    // The application revision: "1.05", "2.12(beta)".
    std::string toString() const;

    int revisionOffset = 11;
    int revisionLength = 4;
    Revision appRevision;
    Revision dspRevision;
    Revision bootRevision;
    Revision spareRevision;
    bool spareFlag = false;
    // File name -> local path of the stored copy (empty until stored).
    std::map<std::string, std::string> firmwareFiles;
    // Files are fetched from baseUrl + "/" + name.
    std::string baseUrl;
    unsigned int fidpid = 0;
};

// True when a file name from an index can stand as a file name in the cache:
// not empty, not "." or "..", no "/", "\" or control character.
bool isSafeFirmwareFileName(const std::string& name);

} // namespace Updater
