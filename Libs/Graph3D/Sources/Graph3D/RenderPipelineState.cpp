/*
 * Fills a descriptor for each pipeline type, has the engine's device build states from them and
 * keeps the results in two maps. A request by type goes through build to a class whose constructor
 * makes the state. A request with a material looks for a variant whose fragment function is
 * compiled for that material's flags, and falls back to the request by type. A state the device
 * rejects is remembered in either map, so it costs one attempt. An engine must be registered
 * before anything can be built.
 */
#include "Graph3D/RenderPipelineState.h"

#include "Graph3D/EngineInternal.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Preferences.h"
#include "Graph3D/Report.h"
#include "Graph3D/ShaderLibrary.h"
#include "Graph3D/VertexDescriptor.h"

#include <optional>
#include <utility>

namespace G3D {

namespace {

// Counts RenderPipelineState objects, rejected ones included. Variants are made by the device
// without that class, so they have a count of their own.
int pipelineStatesBuilt = 0;
int variantStatesBuilt = 0;

enum class Layout { Default, Simple };

// What a caller does not fill in keeps the descriptor's default, such as the sample count in
// basic.
RenderPipelineDescriptor describe(const char* label, Layout layout)
{
    RenderPipelineDescriptor descriptor;
    descriptor.label = label;
    descriptor.vertexDescriptor = layout == Layout::Default ? VertexDescriptorImpl().vertexDescriptor()
                                                            : SimpleVertexDescriptor().vertexDescriptor();
    return descriptor;
}

// Leaves the fragment function unset, either for a depth-only pass or for a variant that adds its
// own later.
void setFunctions(RenderPipelineDescriptor& descriptor, ShaderType vertex)
{
    descriptor.vertexFunction = ShaderLibrary::getFunction(vertex);
}

void setFunctions(RenderPipelineDescriptor& descriptor, ShaderType vertex, ShaderType fragment)
{
    descriptor.vertexFunction = ShaderLibrary::getFunction(vertex);
    descriptor.fragmentFunction = ShaderLibrary::getFunction(fragment);
}

// Whether a state's material fragment function is compiled with it: a
// material's variant compiles its own in its place.
enum class Fragment { Compiled, LeftOut };

// The formats are read from Preferences at the time of the call, here and in the functions below.
// A state kept in a map therefore holds the formats of the moment it was built.
RenderPipelineDescriptor basic(Fragment fragment = Fragment::Compiled)
{
    auto d = describe("Basic Render Pipeline Descriptor", Layout::Default);
    d.colorAttachments[0].pixelFormat = Preferences::MainPixelFormat;
    d.colorAttachments[1].pixelFormat = Preferences::MainPixelFormat;
    d.depthAttachmentPixelFormat = Preferences::MainDepthPixelFormat;
    // LeftOut does not even ask the library for the general fragment function, which a variant
    // would only replace.
    if (fragment == Fragment::Compiled)
        setFunctions(d, ShaderType::basicVertex, ShaderType::PBRFragment);
    else
        setFunctions(d, ShaderType::basicVertex);
    d.colorAttachments[0].enableAlphaBlending();
    d.colorAttachments[1].enableAlphaBlending();
    // With multisampling, a fragment's alpha also decides how many samples it covers, in addition
    // to the blending above.
    d.alphaToCoverageEnabled = true;
    return d;
}

// Differs from basic in its vertex function, its single colour attachment, its explicit four
// samples and the lack of alpha to coverage.
RenderPipelineDescriptor instanced(Fragment fragment = Fragment::Compiled)
{
    auto d = describe("Instanced Render Pipeline Descriptor", Layout::Default);
    d.colorAttachments[0].pixelFormat = Preferences::MainPixelFormat;
    d.depthAttachmentPixelFormat = Preferences::MainDepthPixelFormat;
    d.rasterSampleCount = 4;
    if (fragment == Fragment::Compiled)
        setFunctions(d, ShaderType::instansVertex, ShaderType::PBRFragment);
    else
        setFunctions(d, ShaderType::instansVertex);
    d.colorAttachments[0].enableAlphaBlending();
    return d;
}

// With no setFunctions call both functions stay unset, so a request for this type ends with no
// state.
RenderPipelineDescriptor skySphere()
{
    auto d = describe("Sky Sphere Render Pipeline Descriptor", Layout::Default);
    d.colorAttachments[0].pixelFormat = Preferences::MainPixelFormat;
    d.colorAttachments[1].pixelFormat = Preferences::MainPixelFormat;
    d.depthAttachmentPixelFormat = Preferences::MainDepthPixelFormat;
    d.rasterSampleCount = 4;
    d.colorAttachments[0].enableAlphaBlending();
    d.colorAttachments[1].enableAlphaBlending();
    return d;
}

// No colour format and no fragment function: the pass writes depth alone. The two types built from
// this differ only in their label, which tells them apart in an error message.
RenderPipelineDescriptor depthOnly(const char* label)
{
    auto d = describe(label, Layout::Default);
    d.colorAttachments[0].pixelFormat = GL_NONE;
    d.depthAttachmentPixelFormat = Preferences::MainDepthPixelFormat;
    d.rasterSampleCount = 1;
    setFunctions(d, ShaderType::depthShadowVertex);
    return d;
}

// Depth-tested colour at one sample, without blending: what the fragment function returns replaces
// what was there.
RenderPipelineDescriptor hardShadow()
{
    auto d = describe("Hard Shadow Render Pipeline Descriptor", Layout::Default);
    d.colorAttachments[0].pixelFormat = Preferences::MainPixelFormat;
    d.depthAttachmentPixelFormat = Preferences::MainDepthPixelFormat;
    d.rasterSampleCount = 1;
    setFunctions(d, ShaderType::hardShadowVertex, ShaderType::hardShadowFragment);
    return d;
}

// A pass over a texture: the simple layout and no depth attachment.
RenderPipelineDescriptor texturePass(const char* label, ShaderType vertex, ShaderType fragment, bool blending)
{
    auto d = describe(label, Layout::Simple);
    d.colorAttachments[0].pixelFormat = Preferences::MainPixelFormat;
    d.depthAttachmentPixelFormat = GL_NONE;
    d.rasterSampleCount = 1;
    setFunctions(d, vertex, fragment);
    if (blending)
        d.colorAttachments[0].enableAlphaBlending();
    return d;
}

// Takes the simple layout as texturePass does, but has a depth attachment and four samples.
RenderPipelineDescriptor ninePatch()
{
    auto d = describe("NinePatch Render Pipeline Descriptor", Layout::Simple);
    d.colorAttachments[0].pixelFormat = Preferences::MainPixelFormat;
    d.depthAttachmentPixelFormat = Preferences::MainDepthPixelFormat;
    d.rasterSampleCount = 4;
    setFunctions(d, ShaderType::ninePatchVertex, ShaderType::ninePatchFragment);
    d.colorAttachments[0].enableAlphaBlending();
    return d;
}

RenderPipelineDescriptor circleProgressBar()
{
    auto d = describe("CircleProgressBar Render Pipeline Descriptor", Layout::Default);
    d.colorAttachments[0].pixelFormat = Preferences::MainPixelFormat;
    d.depthAttachmentPixelFormat = Preferences::MainDepthPixelFormat;
    d.rasterSampleCount = 4;
    setFunctions(d, ShaderType::circleProgressBarVertex, ShaderType::circleProgressBarFragment);
    d.colorAttachments[0].enableAlphaBlending();
    // Attachment 1 blends as well, though it has no format: it is left unused.
    d.colorAttachments[1].enableAlphaBlending();
    return d;
}

} // namespace

RenderPipelineState::RenderPipelineState(RenderPipelineDescriptor renderPipelineDescriptor)
    : descriptor_(std::move(renderPipelineDescriptor))
{
    // Counted before the attempt, so the count rises even when no state results.
    ++pipelineStatesBuilt;
    const auto device = EngineInternal::engineDevice();
    // The message used when there is no device, for example "Basic Render Pipeline Descriptor: no
    // engine". With a device, the string is handed over to receive its reason.
    std::string error = descriptor_.label + ": no engine";
    if (device)
        renderPipelineState_ = device->makeRenderPipelineState(descriptor_, &error);
    if (!renderPipelineState_)
        report("ERROR::CREATE::RENDER_PIPELINE_STATE::__::" + error);
}

RenderPipelineState::~RenderPipelineState() = default;

int RenderPipelineState::builtCount() { return pipelineStatesBuilt; }

Basic_RenderPipelineState::Basic_RenderPipelineState() : RenderPipelineState(basic()) {}
Instanced_RenderPipelineState::Instanced_RenderPipelineState() : RenderPipelineState(instanced()) {}
SkySphere_RenderPipelineState::SkySphere_RenderPipelineState() : RenderPipelineState(skySphere()) {}
DepthPedal_RenderPipelineState::DepthPedal_RenderPipelineState()
    : RenderPipelineState(depthOnly("Depth Pedal Render Pipeline Descriptor"))
{
}
DepthAll_RenderPipelineState::DepthAll_RenderPipelineState()
    : RenderPipelineState(depthOnly("Depth All Render Pipeline Descriptor"))
{
}
HardShadow_RenderPipelineState::HardShadow_RenderPipelineState() : RenderPipelineState(hardShadow()) {}
// This pass blends over its target; the two blur passes below do not blend and so overwrite
// theirs.
Texture_RenderPipelineState::Texture_RenderPipelineState()
    : RenderPipelineState(texturePass("Texture Render Pipeline Descriptor", ShaderType::textureVertex,
                                      ShaderType::textureFragment, true))
{
}
// Both blurs share one fragment function, so the difference between the directions has to come
// from their vertex functions.
HorizontalBlur_RenderPipelineState::HorizontalBlur_RenderPipelineState()
    : RenderPipelineState(texturePass("Horizontal Blur Render Pipeline Descriptor", ShaderType::horizontalBlurVertex,
                                      ShaderType::hvBlurFragment, false))
{
}
VerticalBlur_RenderPipelineState::VerticalBlur_RenderPipelineState()
    : RenderPipelineState(texturePass("Vertical Blur Render Pipeline Descriptor", ShaderType::verticalBlurVertex,
                                      ShaderType::hvBlurFragment, false))
{
}
NinePatch_RenderPipelineState::NinePatch_RenderPipelineState() : RenderPipelineState(ninePatch()) {}
CircleProgressBar_RenderPipelineState::CircleProgressBar_RenderPipelineState()
    : RenderPipelineState(circleProgressBar())
{
}

namespace {

// Each type needs its case here. Without a default label, a compiler can warn when a new
// enumerator has none.
std::unique_ptr<RenderPipelineState> build(RenderPipelineStateTypes type)
{
    switch (type) {
    case RenderPipelineStateTypes::Basic:
        return std::make_unique<Basic_RenderPipelineState>();
    case RenderPipelineStateTypes::Instanced:
        return std::make_unique<Instanced_RenderPipelineState>();
    case RenderPipelineStateTypes::SkySphere:
        return std::make_unique<SkySphere_RenderPipelineState>();
    case RenderPipelineStateTypes::DepthPedal:
        return std::make_unique<DepthPedal_RenderPipelineState>();
    case RenderPipelineStateTypes::DepthAll:
        return std::make_unique<DepthAll_RenderPipelineState>();
    case RenderPipelineStateTypes::HardShadow:
        return std::make_unique<HardShadow_RenderPipelineState>();
    case RenderPipelineStateTypes::Texture:
        return std::make_unique<Texture_RenderPipelineState>();
    case RenderPipelineStateTypes::HorizontalBlur:
        return std::make_unique<HorizontalBlur_RenderPipelineState>();
    case RenderPipelineStateTypes::VerticalBlur:
        return std::make_unique<VerticalBlur_RenderPipelineState>();
    case RenderPipelineStateTypes::NinePatch:
        return std::make_unique<NinePatch_RenderPipelineState>();
    case RenderPipelineStateTypes::CircleProgressBar:
        return std::make_unique<CircleProgressBar_RenderPipelineState>();
    }
    // Reached only by a value outside the enumeration, such as one cast from 11.
    return nullptr;
}

// Kept for the process; let go when the application object goes.
std::map<RenderPipelineStateTypes, std::unique_ptr<RenderPipelineState>>& table()
{
    // The map itself is not deleted, so no static destructor touches GPU objects at process exit;
    // the callback empties it earlier. Pointers returned by getState end with that clearing. Until
    // then they stay valid, because adding an entry does not move the states already held.
    static auto* states = [] {
        auto* made = new std::map<RenderPipelineStateTypes, std::unique_ptr<RenderPipelineState>>;
        GpuDevice::onApplicationEnd([made] { made->clear(); });
        return made;
    }();
    return *states;
}

// The states made for one material's flags, by type and flags; a null one
// could not be built. Kept for the process; let go when the application object goes.
std::map<std::pair<RenderPipelineStateTypes, std::uint32_t>, std::unique_ptr<GpuRenderPipelineState>>& variants()
{
    static auto* states = [] {
        auto* made =
            new std::map<std::pair<RenderPipelineStateTypes, std::uint32_t>, std::unique_ptr<GpuRenderPipelineState>>;
        GpuDevice::onApplicationEnd([made] { made->clear(); });
        return made;
    }();
    return *states;
}

// The descriptor a material's variant of a type is built from, without its
// fragment function, and the fragment function the variant specializes;
// none for a type that reads no material (its general state serves).
std::optional<std::pair<RenderPipelineDescriptor, ShaderType>> variantOf(RenderPipelineStateTypes type)
{
    // Only the types whose general descriptor uses PBRFragment have variants; the other nine take
    // the default branch. A new type that reads a material needs a case here and a descriptor that
    // can leave its fragment function out.
    switch (type) {
    case RenderPipelineStateTypes::Basic:
        return std::pair{basic(Fragment::LeftOut), ShaderType::PBRFragment};
    case RenderPipelineStateTypes::Instanced:
        return std::pair{instanced(Fragment::LeftOut), ShaderType::PBRFragment};
    default:
        return std::nullopt;
    }
}

} // namespace

const GpuRenderPipelineState* RenderPipelineStateLibrary::getState(RenderPipelineStateTypes type,
                                                                   const Material& material)
{
    // Materials with equal flag bits share a variant, whatever their other values. Basic with
    // flags 3 and Basic with flags 5 are two entries, and Instanced with flags 5 is a third.
    const std::pair key{type, material.programFlagBits()};
    auto& states = variants();
    // A null entry records a variant that failed before: it is not compiled again, and the general
    // state serves. This lookup comes before the device check, so variants already built need no
    // engine.
    if (const auto found = states.find(key); found != states.end())
        return found->second ? found->second.get() : getState(type);
    const auto device = EngineInternal::engineDevice();
    // Nothing is stored here, so the variant can still be built by a later request once an engine
    // is registered.
    if (!device)
        return getState(type);
    // The variant is made from the type's descriptor: the type's general
    // state, whose program no frame then draws with, is built only when a
    // variant cannot be made or the type reads no material.
    auto variant = variantOf(type);
    if (!variant)
        return getState(type);
    // These names refer into `variant`, so setting the fragment function below completes the
    // descriptor in place.
    auto& [descriptor, function] = *variant;
    std::unique_ptr<GpuRenderPipelineState> made;
    // Counts attempts: a variant that then fails to compile is included.
    ++variantStatesBuilt;
    // The flags reach the shader as defines ahead of its code. Flags 5 give "#define
    // MATERIAL_FLAGS 5u"; the second define is the same for every variant.
    descriptor.fragmentFunction = ShaderLibrary::makeVariant(
        function, "#define MATERIAL_FLAGS " + QByteArray::number(key.second) + "u\n#define MATERIAL_FLAGS_KNOWN " +
                      QByteArray::number(Material::SpecializedFlags) + "u\n");
    if (descriptor.fragmentFunction) {
        std::string error;
        made = device->makeRenderPipelineState(descriptor, &error);
    }
    // Stored even when `made` is null, which is what stops a failing variant from being compiled
    // on each draw.
    const auto inserted = states.emplace(key, std::move(made)).first;
    return inserted->second ? inserted->second.get() : getState(type);
}

int RenderPipelineStateLibrary::variantsBuilt() { return variantStatesBuilt; }

const GpuRenderPipelineState* RenderPipelineStateLibrary::getState(RenderPipelineStateTypes type)
{
    auto& states = table();
    // The entry is an object in every case, but the state inside it is null when the device
    // rejected the descriptor. That null is returned without another attempt or message.
    if (const auto found = states.find(type); found != states.end())
        return found->second->renderPipelineState();
    const auto device = EngineInternal::engineDevice();
    // Checked before build: the constructor would otherwise fail for want of an engine, and that
    // failure would stay in the table after an engine was registered.
    if (!device) {
        report("Render pipline init before engine started");
        return nullptr;
    }
    auto state = build(type);
    if (!state)
        return nullptr;
    // Read before the move below empties `state`. The pointer stays good because the table takes
    // over the same object.
    const auto* built = state->renderPipelineState();
    states.emplace(type, std::move(state));
    return built;
}

} // namespace G3D
