#include "GLTestSupport.h"

#include "Graph3D/EngineInternal.h"
#include "Graph3D/GlFunctions.h"
#include "Graph3D/RenderPipelineState.h"
#include "Graph3D/SamplerLibrary.h"
#include "Graph3D/ShaderLibrary.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>

#include <string>

using namespace G3D;
using graph3dtest::ensureApplication;

TEST(EngineRegistry, TheLatestEngineIsTheRegisteredOne)
{
    ensureApplication();
    EngineOutputView view;
    auto first = Graph3D::create(&view);
    ASSERT_TRUE(first);
    EXPECT_EQ(EngineInternal::EngineEnv(), first.get());
    auto second = Graph3D::create(&view);
    ASSERT_TRUE(second);
    EXPECT_EQ(EngineInternal::EngineEnv(), second.get());
    EXPECT_EQ(second->output(), &view);
    EXPECT_TRUE(second->shaderLibrary());
}

TEST(EngineRegistry, ADestroyedEngineLeavesNoneBehind)
{
    ensureApplication();
    EngineOutputView view;
    auto first = Graph3D::create(&view);
    auto second = Graph3D::create(&view);
    ASSERT_TRUE(first && second);
    const auto* instanced = RenderPipelineStateLibrary::getState(RenderPipelineStateTypes::Instanced);
    ASSERT_NE(instanced, nullptr);

    // Destroying an engine that is not the registered one changes nothing.
    first.reset();
    EXPECT_EQ(EngineInternal::EngineEnv(), second.get());

    second.reset();
    EXPECT_EQ(EngineInternal::EngineEnv(), nullptr);
    testing::internal::CaptureStdout();
    // What was built stays in the share group; nothing new can be built.
    EXPECT_EQ(RenderPipelineStateLibrary::getState(RenderPipelineStateTypes::Instanced), instanced);
    EXPECT_EQ(RenderPipelineStateLibrary::getState(RenderPipelineStateTypes::Texture), nullptr);
    EXPECT_EQ(SamplerLibrary::samplerState(SamplerType::basic), nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Render pipline init before engine started\nSampler loading before engine started\n");

    // A new engine builds again.
    auto third = Graph3D::create(&view);
    ASSERT_TRUE(third);
    EXPECT_NE(RenderPipelineStateLibrary::getState(RenderPipelineStateTypes::Texture), nullptr);
}

TEST(EngineRegistry, AMissingShaderSetFailsTheEngine)
{
    ensureApplication();
    EngineOutputView view;
    Graph3D::Config config;
    config.shaderPrefix = QStringLiteral(":/no-such-shaders/");
    testing::internal::CaptureStdout();
    auto engine = Graph3D::create(&view, config);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(engine);
    EXPECT_EQ(printed, "Failde to create shader library\n");
    EXPECT_EQ(EngineInternal::EngineEnv(), nullptr);
}

TEST(EngineRegistry, ADeviceNeedsTheGuiApplication)
{
    // Each test has a process of its own, so there is no application yet.
    std::string error;
    if (!QCoreApplication::instance()) {
        EXPECT_FALSE(GpuDevice::createSystemDefaultDevice(&error));
        EXPECT_EQ(error, "no GUI application");
    }
    ensureApplication();
    EXPECT_TRUE(GpuDevice::createSystemDefaultDevice(&error)) << error;
}

TEST(GpuDeviceLifetime, TheDeviceAndWhatTheLibrariesKeptGoWithTheApplication)
{
    if (QCoreApplication::instance())
        GTEST_SKIP() << "needs a process without an application yet";
    GpuDevice::prepareApplication();
    Preferences::resourceRoot = graph3dtest::testResources();
    int argc = 1;
    char name[] = "graph3d_gl_tests";
    char* argv[] = {name, nullptr};
    std::weak_ptr<GpuDevice> device;
    {
        QApplication application(argc, argv);
        EngineOutputView view;
        auto engine = Graph3D::create(&view);
        ASSERT_TRUE(engine);
        device = engine->device();
        for (int i = 0; i < RenderPipelineStateTypeCount; ++i) {
            const auto type = static_cast<RenderPipelineStateTypes>(i);
            if (type != RenderPipelineStateTypes::SkySphere) {
                ASSERT_TRUE(RenderPipelineStateLibrary::getState(type)) << i;
            }
        }
        ASSERT_TRUE(SamplerLibrary::samplerState(SamplerType::cube));
        ASSERT_FALSE(ShaderLibrary::shaders().empty());
        engine.reset();
        // The engine goes, the device stays: every engine uses the one device.
        EXPECT_FALSE(device.expired());
        EXPECT_EQ(Graph3D::create(&view)->device(), device.lock());
    }
    EXPECT_TRUE(device.expired());
    EXPECT_TRUE(ShaderLibrary::shaders().empty());
}

namespace {

// Whether a sampler the device made and let go is deleted in its share group.
bool samplerGoesWithItsState(const GpuDevice& device)
{
    GpuDevice::Scope scope(&device, true);
    if (!scope.active())
        return false;
    auto sampler = device.makeSamplerState(SamplerDescriptor{});
    if (!sampler || !gl()->glIsSampler(sampler->id()))
        return false;
    const GLuint id = sampler->id();
    sampler.reset();
    return !gl()->glIsSampler(id);
}

} // namespace

// The device's context is the first of its group: the application keeps no
// context of its own only to share with, which would hold the software
// renderer's memory for a context that never draws.
TEST(GpuDeviceContexts, TheApplicationKeepsNoContextBesideTheDevices)
{
    if (QCoreApplication::instance())
        GTEST_SKIP() << "needs a process without an application yet";
    ensureApplication();
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);
    std::string error;
    const auto device = GpuDevice::createSystemDefaultDevice(&error);
    ASSERT_TRUE(device) << error;
    EXPECT_TRUE(samplerGoesWithItsState(*device));
}

// An application that keeps a context for all of its contexts to share with
// has the device join it.
TEST(GpuDeviceContexts, AnApplicationsSharedContextIsJoined)
{
    if (QCoreApplication::instance())
        GTEST_SKIP() << "needs a process without an application yet";
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ensureApplication();
    ASSERT_NE(QOpenGLContext::globalShareContext(), nullptr);
    std::string error;
    const auto device = GpuDevice::createSystemDefaultDevice(&error);
    ASSERT_TRUE(device) << error;
    EXPECT_TRUE(QOpenGLContext::areSharing(device->context(), QOpenGLContext::globalShareContext()));
    EXPECT_TRUE(samplerGoesWithItsState(*device));
}
