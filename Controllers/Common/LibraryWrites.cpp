/*
 * Judges a store's answer to a write and words it for the user, falling back to the error code
 * when the store gave no text.
 */
#include "Controllers/Common/LibraryWrites.h"

namespace LibraryWrites {

bool refused(const DCError& error) { return error.code != DCErrorNone && error.code != DCErrorNoObject; }

std::string reasonOf(const DCError& error)
{
    std::string reason = error.description ? error.description : "";
    const std::string general = DCErrorMake(static_cast<DCErrorType>(error.code)).description;
    // The space is part of the match, so a description that is only the general message stays
    // whole.
    if (!general.empty() && reason.rfind(general + " ", 0) == 0)
        reason.erase(0, general.size() + 1);
    if (!reason.empty())
        return reason;
    if (error.code == DCErrorNoDatabase)
        return "The library file is not open.";
    return "Error " + std::to_string(error.code) + ".";
}

} // namespace LibraryWrites
