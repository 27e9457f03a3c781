// Members of packed records go into assertions by value: gtest's comparisons take their operands
// by reference, and a reference to a misaligned member is undefined behaviour.
#pragma once

template <class T>
constexpr T Val(T value)
{
    return value;
}
