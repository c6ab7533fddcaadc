#include "ErrorTypes.h"

#include <mutex>
#include <set>
#include <string>

extern "C" DCError DCErrorMake(DCErrorType type)
{
    const char* text = "";
    switch (type) {
    case DCErrorUndefined:
        text = "Undefined error.";
        break;
    case DCErrorNotFound:
        text = "Object not found in database.";
        break;
    case DCErrorAlreadyCreated:
        text = "Object already created.";
        break;
    default:
        break;
    }
    return DCError{static_cast<int32_t>(type), text};
}

extern "C" DCError DCErrorMakeWithDetail(DCErrorType type, const char* detail)
{
    DCError error = DCErrorMake(type);
    if (!detail || !*detail)
        return error;
    std::string text = error.description;
    if (!text.empty())
        text += ' ';
    text += detail;
    // Never destroyed: a description may be read until the program ends.
    static std::mutex* const mutex = new std::mutex;
    static std::set<std::string>* const texts = new std::set<std::string>;
    std::lock_guard lock(*mutex);
    error.description = texts->insert(std::move(text)).first->c_str();
    return error;
}
