#pragma once

#include "Lv2Host.h"
#include "hosts/HostParameterTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Lv2Test
{
constexpr int blockSize = 256;

// The property URI of a parameter: the plug-in's URI, a colon, and the ID with each space written "_20".
inline std::string propertyOf (const std::string& id)
{
    std::string result = VIVIRUZ3_LV2_URI ":";
    for (const auto c : id)
        result += c == ' ' ? std::string ("_20") : std::string (1, c);
    return result;
}

// One world on the built bundle per test.
class Lv2HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (world.plugin, nullptr) << "no " VIVIRUZ3_LV2_URI " in " VIVIRUZ3_LV2_BUNDLE;
    }

    Lv2Host::World world { VIVIRUZ3_LV2_BUNDLE, VIVIRUZ3_LV2_URI, blockSize };
};
} // namespace Lv2Test
