/*
 * Builds an error from its type: the type's number as code and a fixed English text, empty for
 * types without a case.
 */
#include "ErrorTypes.h"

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
