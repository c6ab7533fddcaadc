#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(DCScreen, ScaleFactorStaysOneOnADoubleDensityDisplay)
{
    std::string printed;
    const std::string command =
        std::string("QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 ") + SCALE_FACTOR_PROBE_PATH + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    char buffer[256];
    while (const auto n = std::fread(buffer, 1, sizeof buffer, pipe))
        printed.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0);
    // The display does have twice the pixels; the 3D views still load the standard textures.
    EXPECT_EQ(printed, "ratio=2 factor=1\n");
}
