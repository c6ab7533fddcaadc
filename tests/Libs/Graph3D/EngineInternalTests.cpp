#include "Graph3D/DepthStencilStateLibrary.h"
#include "Graph3D/EngineInternal.h"
#include "Graph3D/RenderPipelineState.h"
#include "Graph3D/SamplerLibrary.h"

#include <gtest/gtest.h>

#include <string>

using namespace G3D;

TEST(EngineInternal, GivesNodeIdsInOrderFromOne)
{
    EXPECT_EQ(EngineInternal::getObjetID(), 1.0f);
    EXPECT_EQ(EngineInternal::getObjetID(), 2.0f);
    EXPECT_EQ(EngineInternal::getObjetID(), 3.0f);
}

TEST(EngineInternal, LibrariesAskedBeforeAnyEngineSaySoAndKeepNothing)
{
    ASSERT_EQ(EngineInternal::EngineEnv(), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(RenderPipelineStateLibrary::getState(RenderPipelineStateTypes::Instanced), nullptr);
    EXPECT_EQ(SamplerLibrary::samplerState(SamplerType::cube), nullptr);
    EXPECT_EQ(DepthStencilStateLibrary::getState(DepthStencilStateTypes::Less), nullptr);
    // Nothing was kept for these types: asked again, they say it again.
    EXPECT_EQ(RenderPipelineStateLibrary::getState(RenderPipelineStateTypes::Instanced), nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Render pipline init before engine started\n"
                       "Sampler loading before engine started\n"
                       "Depth state initialisation before engine started\n"
                       "Render pipline init before engine started\n");
    EXPECT_EQ(RenderPipelineState::builtCount(), 0);
}
