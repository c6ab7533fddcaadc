#pragma once

#include <array>

// The cases of an enumeration in raw-value order: `allCases<ControlType3D>`.
// Each enumeration that has them specialises `EnumCases`.
template <typename Enum>
struct EnumCases;

template <typename Enum>
inline constexpr auto allCases = EnumCases<Enum>::values;
