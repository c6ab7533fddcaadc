#pragma once

#include <cstdint>
#include <string>

// One expression-pedal assignment of a parameter.
struct ExpressionParam {
    std::string name;
    bool enabled = false;
    std::int32_t heel = 0;
    std::int32_t toe = 255;
    friend bool operator==(const ExpressionParam&, const ExpressionParam&) = default;
};
