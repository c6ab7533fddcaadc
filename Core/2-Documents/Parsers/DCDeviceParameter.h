/*
 * Describes a pedal parameter as one record whose kind-specific data hangs off a shared
 * DCParameterType. Each subclass passes its own controlType to the base constructor, so code
 * holding only the base pointer can tell which subclass it has. Copying a DCDeviceParameter copies
 * its texts and numbers but shares the type object and the mappers.
 */
#pragma once

#include "Parsers/ExpressionParam.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Forward declarations are enough here, since a shared_ptr member may name an incomplete type.
class ValueMapper;
class ReverseValueMapper;

enum class DCControlType : std::int32_t {
    NONE = -1,
    BOOLEAN = 0,
    CHOICE = 1,
    CONTINUOUS = 2,
    PLACEHOLDER = 3,
    PATH = 4,
};

// The section of the pedal's state a parameter belongs to.
enum class DCParamTarget : std::int32_t {
    USER = 0,
    STATE = 1,
    PERFORMANCE = 2,
    CONFIG = 3,
    MISC = 4,
};

class DCParameterType {
public:
    explicit DCParameterType(DCControlType type = DCControlType::NONE) : controlType(type) {}
    // Lets a subclass be destroyed through a base pointer and recovered with dynamic_cast.
    virtual ~DCParameterType() = default;
    DCControlType controlType;
};

class BooleanDCParameter : public DCParameterType {
public:
    BooleanDCParameter() : DCParameterType(DCControlType::BOOLEAN) {}
    std::int32_t on = 1;
    std::int32_t off = 0;
};

class ChoiceDCParameter : public DCParameterType {
public:
    ChoiceDCParameter() : DCParameterType(DCControlType::CHOICE) {}
    // Keyed by value, so the choice values may have gaps and are walked in ascending order.
    std::map<std::int32_t, std::string> choices;
};

class ContinuousDCParameter : public DCParameterType {
public:
    ContinuousDCParameter() : DCParameterType(DCControlType::CONTINUOUS) {}
    std::int32_t start = 0;
    std::int32_t end = 0;
    float skew = 1.0f;
    bool isLogarithmic = false;
    bool inverted = false;
};

class PathDCParametr : public DCParameterType {
public:
    PathDCParametr() : DCParameterType(DCControlType::PATH) {}
    std::string fullPath;
    std::string fileName;
};

class ValueObserverCore;

// The device layer's description of one parameter of a pedal.
struct DCDeviceParameter {
    std::string identifier;
    std::string name;
    std::string description;
    std::int32_t defaultValue = 0;
    std::shared_ptr<DCParameterType> type;
    bool expressionAssignable = false;
    ExpressionParam expression{std::string(), false, 0, 255};
    DCParamTarget target = DCParamTarget::USER;
    std::string note;
    std::int32_t hostParameterId = -1;
    std::int32_t protocolId = -1;
    std::shared_ptr<ValueMapper> displayMapper;
    std::shared_ptr<ValueMapper> secondDisplayMapper;
    std::shared_ptr<ReverseValueMapper> reverseMapper;
    // Not owned: destroying the description leaves the observer alone, and the observer must
    // outlive any use through this pointer.
    ValueObserverCore* valueObserver = nullptr;
};

using DCDeviceParameters = std::vector<std::shared_ptr<DCDeviceParameter>>;
