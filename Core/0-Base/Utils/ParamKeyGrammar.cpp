/*
 * Builds flat parameter keys by joining text; the absolute forms put a prefix and "parent name"
 * before the relative ones. Nothing is escaped or checked.
 */
#include "Utils/ParamKeyGrammar.h"

std::string makeArrayParamKey(const std::string& arrayName, int index, const std::string& leaf)
{
    return arrayName + "[" + std::to_string(index) + "]." + leaf;
}

std::string makeObjectParamKey(const std::string& objectName, const std::string& member, const std::string& leaf)
{
    // The leaf is ignored here, leaving a key that ends in the dot.
    if (member.empty())
        return objectName + ".";
    return objectName + "." + member + "." + leaf;
}

std::string createAbsoluteParamNameForArray(const std::string& prefix, const std::string& parent,
                                            const std::string& name, const std::string& leaf, int index)
{
    // The space is added even when parent is empty, so the name then starts with a blank.
    return prefix + makeArrayParamKey(parent + " " + name, index, leaf);
}

std::string createAbsoluteParamNameForObjType(const std::string& prefix, const std::string& parent,
                                              const std::string& name, const std::string& member,
                                              const std::string& leaf)
{
    return prefix + makeObjectParamKey(parent + " " + name, member, leaf);
}
