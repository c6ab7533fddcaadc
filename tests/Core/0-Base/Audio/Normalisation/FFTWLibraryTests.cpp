#include "Audio/Normalisation/FFTConvolver.h"
#include "Audio/Normalisation/FFTWLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

bool fftwMapped()
{
    void* handle = ::dlopen(FFTWLibrary::soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

} // namespace

// The program maps FFTW's library only once a response is measured (this
// suite runs each test in a process of its own).
TEST(FFTWLibrary, IsOpenedByTheFirstMeasureNotAtStart)
{
    EXPECT_FALSE(fftwMapped());

    FFTConvolver convolver;
    const float response[3] = {1.0f, 0.5f, 0.25f};
    std::string error;
    ASSERT_TRUE(convolver.init(4, response, 3, &error)) << error;
    EXPECT_TRUE(fftwMapped());
    const float in[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    float out[4] = {};
    convolver.process(in, out, 4);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.25f);
    EXPECT_NEAR(out[3], 0.0f, 1e-6);
}

// A library that is missing, or is not FFTW's, is refused with what is
// wrong, and nothing of it is kept.
TEST(FFTWLibrary, ALibraryThatCannotServeIsRefusedWithWhy)
{
    const struct {
        const char* name;
        const char* said;
    } cases[] = {
        {"libfftw3-none.so.3", "FFTW's library libfftw3-none.so.3 could not be opened: "},
        {"libm.so.6", "FFTW's library libm.so.6 has no function fftw_destroy_plan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FFTWLibrary functions;
        std::string error;
        EXPECT_FALSE(FFTWLibrary::open(c.name, functions, error));
        EXPECT_EQ(error.rfind(c.said, 0), 0u) << error;
        EXPECT_EQ(functions.fftw_execute, nullptr);
    }
}
