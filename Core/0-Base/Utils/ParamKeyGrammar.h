#pragma once

#include <string>

// Flat text keys of nested parameters of the JSON-protocol pedals.

// arrayName + "[" + index + "]." + leaf
std::string makeArrayParamKey(const std::string& arrayName, int index, const std::string& leaf);
// objectName + "." + member + "." + leaf; objectName + "." when member is empty.
std::string makeObjectParamKey(const std::string& objectName, const std::string& member, const std::string& leaf);

// prefix + makeArrayParamKey(parent + " " + name, index, leaf): "[1]MULTI CONFIG[0].TIME".
std::string createAbsoluteParamNameForArray(const std::string& prefix, const std::string& parent,
                                            const std::string& name, const std::string& leaf, int index);
// prefix + makeObjectParamKey(parent + " " + name, member, leaf): "[2]DRUM HEAD EDIT.HEAD1.PAN".
std::string createAbsoluteParamNameForObjType(const std::string& prefix, const std::string& parent,
                                              const std::string& name, const std::string& member,
                                              const std::string& leaf);
