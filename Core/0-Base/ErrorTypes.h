#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
enum DCErrorType : uint32_t {
#else
typedef uint32_t DCErrorType;
enum {
#endif
    DCErrorNone = 0,
    DCErrorUndefined = 50,
    DCErrorNoDatabase = 99,
    DCErrorNotFound = 100,
    DCErrorNoObject = 101,
    DCErrorAlreadyCreated = 102,
    DCErrorNoRoot = 103,
};

// The error value of every storage completion. `description` is never null and
// points at a text that lives as long as the program.
typedef struct DCError {
    int32_t code;
    const char* description;
} DCError;

DCError DCErrorMake(DCErrorType type);

// The error of `type` whose description is the code's message followed by
// `detail` (for the store: what the database itself said). Each distinct
// description is kept for the rest of the program, so it too may be kept freely.
// A null or empty detail gives DCErrorMake(type).
DCError DCErrorMakeWithDetail(DCErrorType type, const char* detail);

#ifdef __cplusplus
}
#endif
