/*
 * Checks the tables that hand out shader functions, pipeline states, samplers and depth states,
 * against an engine's GL context. The tests ask for an object and look at its descriptor, its
 * label or the counts of what was built; some then bind it and query GL for the settings that
 * result. The counters are static, so tests compare differences with the value read on entry, and
 * a difference of one needs a table that does not hold the state yet. Stdout is captured where
 * silence or a single error is part of the result.
 */
#include "GLTestSupport.h"

#include "Graph3D/DepthStencilStateLibrary.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/RenderPipelineState.h"
#include "Graph3D/SamplerLibrary.h"
#include "Graph3D/ShaderLibrary.h"
#include "Graph3D/VertexDescriptor.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>

#include <string>
#include <utility>

using namespace G3D;
using Types = RenderPipelineStateTypes;

namespace {

class Libraries : public graph3dtest::EngineTest {};

// A reference cannot say that a state is missing, and ASSERT macros need a function that returns
// void, so a null result becomes an exception. It ends the test that asked, naming the type's
// number.
const GpuRenderPipelineState& state(Types type)
{
    const auto* built = RenderPipelineStateLibrary::getState(type);
    if (!built)
        throw std::runtime_error("no state of type " + std::to_string(static_cast<int>(type)));
    return *built;
}

} // namespace

TEST_F(Libraries, EveryShaderFunctionCompiles)
{
    testing::internal::CaptureStdout();
    for (int i = 0; i < ShaderTypeCount; ++i) {
        const auto type = static_cast<ShaderType>(i);
        const auto function = ShaderLibrary::getFunction(type);
        ASSERT_TRUE(function) << functionName(type);
        EXPECT_EQ(function->name(), functionName(type));
        EXPECT_EQ(ShaderLibrary::shaders().at(type), function);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Libraries, AStateIsBuiltOnceAndServedFromTheTable)
{
    const int before = RenderPipelineState::builtCount();
    const auto* first = RenderPipelineStateLibrary::getState(Types::Instanced);
    const auto* second = RenderPipelineStateLibrary::getState(Types::Instanced);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // One build for two calls. It also needs the fixture to begin without an Instanced state, or
    // the first call would add nothing.
    EXPECT_EQ(RenderPipelineState::builtCount(), before + 1);
}

// Drawing with a material takes the state made for its flags: the general
// state, whose program would then never be drawn with, is not built for it,
// nor is its general fragment function compiled.
TEST_F(Libraries, AMaterialsStateIsMadeWithoutTheGeneralOne)
{
    for (const auto& [type, label] : {std::pair{Types::Instanced, "Instanced Render Pipeline Descriptor"},
                                      std::pair{Types::Basic, "Basic Render Pipeline Descriptor"}}) {
        SCOPED_TRACE(label);
        // The counts are read again in each round, because the round before ends by building a
        // general state and so moves them.
        const int general = RenderPipelineState::builtCount();
        const int variants = RenderPipelineStateLibrary::variantsBuilt();
        const int compiled = ShaderLibrary::functionsCompiled();
        Material material;
        material.useBaseTexture = true;
        // Passing a material asks for the variant made for its flags; the call without one,
        // further down, asks for the general state. The two are counted apart, by variantsBuilt()
        // and builtCount().
        const auto* drawn = RenderPipelineStateLibrary::getState(type, material);
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(drawn->program().isLinked());
        EXPECT_EQ(drawn->label(), label);
        EXPECT_EQ(RenderPipelineStateLibrary::getState(type, material), drawn);
        EXPECT_EQ(RenderPipelineStateLibrary::variantsBuilt(), variants + 1);
        EXPECT_EQ(RenderPipelineState::builtCount(), general);
        // Its vertex function and its own fragment one.
        EXPECT_EQ(ShaderLibrary::functionsCompiled(), compiled + 2);
        // Asked for itself, the general state is built then, and is another.
        EXPECT_NE(RenderPipelineStateLibrary::getState(type), drawn);
        EXPECT_EQ(RenderPipelineState::builtCount(), general + 1);
    }
}

// Starting the engine builds no state: a frame draws with those made for its
// materials, and a program no frame draws with would only hold memory.
TEST_F(Libraries, StartingTheEngineBuildsNoState)
{
    const int general = RenderPipelineState::builtCount();
    const int variants = RenderPipelineStateLibrary::variantsBuilt();
    engine->start();
    EXPECT_TRUE(engine->isStarted());
    EXPECT_EQ(RenderPipelineState::builtCount(), general);
    EXPECT_EQ(RenderPipelineStateLibrary::variantsBuilt(), variants);
}

// Materials that differ only in emission, raw light or bottom reflection
// draw with one program, which reads those from the material; a texture or
// the raw shadow still takes a program of its own.
TEST_F(Libraries, OnlyTheFlagsThatChooseTexturesOrTheLightingPathTakeAProgramOfTheirOwn)
{
    const auto variants = RenderPipelineStateLibrary::variantsBuilt();
    Material plain;
    // The materials below start from this one with the four flags on, so a difference from it is
    // down to the flag that was changed.
    plain.useNormalMapTexture = plain.useRoughnessTexture = plain.useEmissiveTexture = plain.isGlowing = true;
    const auto* shared = RenderPipelineStateLibrary::getState(Types::Instanced, plain);
    ASSERT_NE(shared, nullptr);
    // plain is captured by value and copied again inside, so each change works on a fresh material
    // and none carries over to the next.
    const auto set = [plain](auto change) {
        Material m = plain;
        change(m);
        return m;
    };
    // The last entry sets all three flags together, to show that they do not take a program in
    // combination either.
    for (const Material& cheap : {set([](Material& m) { m.isEmit = true; }), set([](Material& m) { m.isRaw = true; }),
                                  set([](Material& m) { m.isBottomReflectionEnabled = true; }),
                                  set([](Material& m) { m.isEmit = m.isRaw = m.isBottomReflectionEnabled = true; })})
        EXPECT_EQ(RenderPipelineStateLibrary::getState(Types::Instanced, cheap), shared);
    // The one build is the request for plain; the four cheap materials added none.
    EXPECT_EQ(RenderPipelineStateLibrary::variantsBuilt(), variants + 1);
    for (const Material& own :
         {set([](Material& m) { m.useBaseTexture = true; }), set([](Material& m) { m.useShadowMap = true; }),
          set([](Material& m) { m.isRawShadow = true; }), set([](Material& m) { m.isLit = false; })})
        EXPECT_NE(RenderPipelineStateLibrary::getState(Types::Instanced, own), shared);
    // That is 1 for plain and 4 for these. If two of them shared a program the count would stop at
    // 4, so this also shows that they differ from each other.
    EXPECT_EQ(RenderPipelineStateLibrary::variantsBuilt(), variants + 5);
}

TEST_F(Libraries, EveryStateButSkySphereLinks)
{
    testing::internal::CaptureStdout();
    for (int i = 0; i < RenderPipelineStateTypeCount; ++i) {
        const auto type = static_cast<Types>(i);
        // Asking for this type gives null and prints an error, which would break both the null
        // check and the silence checked at the end. The next test covers it.
        if (type == Types::SkySphere)
            continue;
        const auto* built = RenderPipelineStateLibrary::getState(type);
        ASSERT_NE(built, nullptr) << "type " << i;
        EXPECT_TRUE(built->program().isLinked()) << built->label();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Libraries, SkySphereIsRejectedOnceAndThenGivesNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(RenderPipelineStateLibrary::getState(Types::SkySphere), nullptr);
    // The failure is remembered: the second request again gives null, but must not print again.
    EXPECT_EQ(RenderPipelineStateLibrary::getState(Types::SkySphere), nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string prefix = "ERROR::CREATE::RENDER_PIPELINE_STATE::__::";
    // rfind with position 0 matches only at the very start, and the search from position 1 finds a
    // second report if there is one. Together they mean exactly one error, printed first.
    EXPECT_EQ(printed.rfind(prefix, 0), 0u) << printed;
    EXPECT_EQ(printed.find(prefix, 1), std::string::npos) << printed;
    EXPECT_NE(printed.find("Sky Sphere Render Pipeline Descriptor"), std::string::npos) << printed;
}

TEST_F(Libraries, BasicDrawsTwoBlendedTargetsWithAlphaToCoverageAndInstancedOneAtFourSamples)
{
    // These are the general states, since state() passes no material. That is why the fragment
    // function is fragment_PBR and not one made for a set of flags.
    const auto& basic = state(Types::Basic).descriptor();
    EXPECT_EQ(basic.label, "Basic Render Pipeline Descriptor");
    EXPECT_EQ(basic.colorAttachments[0].pixelFormat, Preferences::MainPixelFormat);
    EXPECT_EQ(basic.colorAttachments[1].pixelFormat, Preferences::MainPixelFormat);
    EXPECT_TRUE(basic.colorAttachments[0].blendingEnabled);
    EXPECT_TRUE(basic.colorAttachments[1].blendingEnabled);
    EXPECT_EQ(basic.colorAttachments[0].sourceRGBBlendFactor, GLenum(GL_SRC_ALPHA));
    EXPECT_EQ(basic.colorAttachments[0].destinationAlphaBlendFactor, GLenum(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_TRUE(basic.alphaToCoverageEnabled);
    EXPECT_EQ(basic.rasterSampleCount, 1);
    EXPECT_EQ(basic.depthAttachmentPixelFormat, GLenum(GL_DEPTH_COMPONENT32F));
    EXPECT_EQ(basic.vertexFunction->name(), "main_vertex");
    EXPECT_EQ(basic.fragmentFunction->name(), "fragment_PBR");

    const auto& instanced = state(Types::Instanced).descriptor();
    EXPECT_EQ(instanced.label, "Instanced Render Pipeline Descriptor");
    EXPECT_EQ(instanced.colorAttachments[0].pixelFormat, GLenum(GL_SRGB8_ALPHA8));
    // GL_NONE in a colour slot means that the state draws nothing to it, so Instanced has a single
    // target.
    EXPECT_EQ(instanced.colorAttachments[1].pixelFormat, GLenum(GL_NONE));
    EXPECT_FALSE(instanced.alphaToCoverageEnabled);
    EXPECT_EQ(instanced.rasterSampleCount, 4);
    EXPECT_EQ(instanced.vertexFunction->name(), "instanced_vertex_shader");
}

TEST_F(Libraries, DepthPedalAndDepthAllDifferOnlyInTheirLabels)
{
    const auto& pedal = state(Types::DepthPedal).descriptor();
    const auto& all = state(Types::DepthAll).descriptor();
    // sameStateAs() leaves the label out of the comparison and == takes it in, so this pair shows
    // that the label is the one difference.
    EXPECT_TRUE(pedal.sameStateAs(all));
    EXPECT_FALSE(pedal == all);
    EXPECT_EQ(pedal.label, "Depth Pedal Render Pipeline Descriptor");
    EXPECT_EQ(all.label, "Depth All Render Pipeline Descriptor");
    EXPECT_EQ(pedal.colorAttachments[0].pixelFormat, GLenum(GL_NONE));
    EXPECT_EQ(pedal.depthAttachmentPixelFormat, Preferences::MainDepthPixelFormat);
    EXPECT_EQ(pedal.rasterSampleCount, 1);
    EXPECT_EQ(pedal.vertexFunction->name(), "depth_shadow_vertex");
    EXPECT_EQ(pedal.fragmentFunction, nullptr);
}

TEST_F(Libraries, TexturePassesTakeTheSimpleLayoutAndTheRestTheDefault)
{
    const SimpleVertexDescriptor simple;
    const VertexDescriptorImpl standard;
    EXPECT_EQ(simple.name(), "Simple vertex descriptor");
    EXPECT_EQ(standard.name(), "Default vertex descriptor");
    // Two layouts mean two separate vertex streams, with strides of 12 and 8 bytes: room for three
    // floats and for two.
    ASSERT_EQ(simple.vertexDescriptor().layouts.size(), 2u);
    EXPECT_EQ(simple.vertexDescriptor().layouts[0].stride, 12);
    EXPECT_EQ(simple.vertexDescriptor().layouts[1].stride, 8);
    ASSERT_EQ(standard.vertexDescriptor().layouts.size(), 1u);
    EXPECT_EQ(standard.vertexDescriptor().layouts[0].stride, 96);
    ASSERT_EQ(standard.vertexDescriptor().attributes.size(), 6u);
    EXPECT_EQ(standard.vertexDescriptor().attributes[5].offset, 80u);

    for (auto type : {Types::Texture, Types::HorizontalBlur, Types::VerticalBlur, Types::NinePatch})
        EXPECT_EQ(state(type).descriptor().vertexDescriptor, simple.vertexDescriptor()) << state(type).label();
    for (auto type : {Types::Basic, Types::Instanced, Types::DepthPedal, Types::DepthAll, Types::HardShadow,
                      Types::CircleProgressBar})
        EXPECT_EQ(state(type).descriptor().vertexDescriptor, standard.vertexDescriptor()) << state(type).label();
    for (auto type : {Types::Texture, Types::HorizontalBlur, Types::VerticalBlur})
        EXPECT_EQ(state(type).descriptor().depthAttachmentPixelFormat, GLenum(GL_NONE)) << state(type).label();
}

TEST_F(Libraries, BindingAStateAppliesItsSettings)
{
    GpuDevice::Scope scope(engine->device().get());
    auto* f = gl();
    ASSERT_TRUE(f);

    // The three states are bound one after another on the same context, so each bind must also
    // undo what the one before it set, such as Basic's blending and alpha to coverage.
    state(Types::Basic).bind();
    EXPECT_TRUE(f->glIsEnabledi(GL_BLEND, 0));
    EXPECT_TRUE(f->glIsEnabledi(GL_BLEND, 1));
    EXPECT_TRUE(f->glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
    GLint source = 0;
    f->glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    GLint program = 0;
    f->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(GLuint(program), state(Types::Basic).program().programId());

    // Depth testing is turned on by hand so that finding it off can only be the work of the bind.
    // The blur state has no depth attachment to test against.
    f->glEnable(GL_DEPTH_TEST);
    state(Types::HorizontalBlur).bind();
    EXPECT_FALSE(f->glIsEnabledi(GL_BLEND, 0));
    EXPECT_FALSE(f->glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
    EXPECT_FALSE(f->glIsEnabled(GL_DEPTH_TEST));

    state(Types::DepthAll).bind();
    // The mask starts as all true, so the four false values come from GL. A state with no colour
    // target turns colour writing off.
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    f->glGetBooleani_v(GL_COLOR_WRITEMASK, 0, mask);
    EXPECT_FALSE(mask[0] || mask[1] || mask[2] || mask[3]);
}

TEST_F(Libraries, SamplersFilterAsNamed)
{
    const auto* cube = SamplerLibrary::samplerState(SamplerType::cube);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(SamplerLibrary::samplerState(SamplerType::cube), cube);
    EXPECT_EQ(cube->name(), "Cube Sampler State");
    ASSERT_NE(cube->samplerState(), nullptr);
    const auto& descriptor = cube->samplerState()->descriptor();
    EXPECT_EQ(descriptor.label, "Cube Sampler State");
    EXPECT_EQ(descriptor.minFilter, GLenum(GL_LINEAR));
    EXPECT_EQ(descriptor.magFilter, GLenum(GL_LINEAR));
    EXPECT_EQ(descriptor.mipFilter, GLenum(GL_NONE));
    EXPECT_FALSE(descriptor.lodMinClamp);

    const auto* linear = SamplerLibrary::samplerState(SamplerType::basic);
    ASSERT_TRUE(linear && linear->samplerState());
    EXPECT_EQ(linear->name(), "Linear Sampler State");
    EXPECT_EQ(linear->samplerState()->descriptor().mipFilter, GLenum(GL_LINEAR));
    EXPECT_EQ(linear->samplerState()->descriptor().lodMinClamp, 0.0f);

    // What the GL sampler objects hold.
    GpuDevice::Scope scope(engine->device().get());
    auto* f = gl();
    auto parameter = [f](const GpuSamplerState* sampler, GLenum name) {
        GLint value = 0;
        f->glGetSamplerParameteriv(sampler->id(), name, &value);
        return value;
    };
    EXPECT_TRUE(f->glIsSampler(cube->samplerState()->id()));
    // GL has one setting for minification and mipmaps together, so the descriptor's two filters
    // merge: linear with GL_NONE becomes GL_LINEAR, and linear with linear becomes
    // GL_LINEAR_MIPMAP_LINEAR.
    EXPECT_EQ(parameter(cube->samplerState(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(cube->samplerState(), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(cube->samplerState(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(cube->samplerState(), GL_TEXTURE_WRAP_R), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(linear->samplerState(), GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // -1 is neither the expected value nor GL's default of -1000, so reading 0 shows that the
    // sampler object was given its limit.
    GLfloat minLod = -1;
    f->glGetSamplerParameterfv(linear->samplerState()->id(), GL_TEXTURE_MIN_LOD, &minLod);
    EXPECT_EQ(minLod, 0.0f);
}

TEST_F(Libraries, OneDepthStateTestsLessAndWrites)
{
    const auto* depth = DepthStencilStateLibrary::getState(DepthStencilStateTypes::Less);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(DepthStencilStateLibrary::getState(DepthStencilStateTypes::Less), depth);
    EXPECT_EQ(depth->descriptor().depthCompareFunction, GLenum(GL_LESS));
    EXPECT_TRUE(depth->descriptor().depthWriteEnabled);

    GpuDevice::Scope scope(engine->device().get());
    auto* f = gl();
    // Both settings are first put to the opposite of what the state asks for, so the checks after
    // bind() see its effect and not a leftover.
    f->glDisable(GL_DEPTH_TEST);
    f->glDepthMask(GL_FALSE);
    depth->bind();
    EXPECT_TRUE(f->glIsEnabled(GL_DEPTH_TEST));
    GLint function = 0;
    f->glGetIntegerv(GL_DEPTH_FUNC, &function);
    EXPECT_EQ(function, GL_LESS);
    GLboolean writes = GL_FALSE;
    f->glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_TRUE(writes);
}
