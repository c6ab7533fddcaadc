/*
 * Reads shader sources into memory once and compiles functions from them on request. Making a
 * ShaderLibrary fills the static `library`; getFunction() and makeVariant() then map a type to a
 * file name, take the expanded text from there and hand it to the engine's device. Both need the
 * library and the device, so they yield null before either exists. getFunction() stores its result
 * in shaders(), but nothing here reads that table to avoid a compile.
 */
#include "Graph3D/ShaderLibrary.h"

#include "Graph3D/EngineInternal.h"
#include "Graph3D/GpuDevice.h"
#include "Graph3D/Report.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <array>

namespace G3D {

std::shared_ptr<const ShaderSources> ShaderLibrary::library;

std::map<ShaderType, std::shared_ptr<const ShaderFunction>>& ShaderLibrary::shaders()
{
    static auto* table = [] {
        auto* made = new std::map<ShaderType, std::shared_ptr<const ShaderFunction>>;
        GpuDevice::onApplicationEnd([made] { made->clear(); });
        return made;
    }();
    return *table;
}

namespace {

int compiled = 0;

// Indexed by the value of ShaderType, so the order has to match the enum: value 3, PBRFragment,
// gives "fragment_PBR".
constexpr std::array<const char*, ShaderTypeCount> functionNames{
    "main_vertex",
    "main_fragment",
    "instanced_vertex_shader",
    "fragment_PBR",
    "shadow_vertex",
    "shadow_fragment",
    "depth_shadow_vertex",
    "hard_shadow_vertex",
    "hard_shadow_fragment",
    "texture_vertex",
    "texture_fragment",
    "horizontal_blur_vertex",
    "vertical_blur_vertex",
    "hv_blur_fragment",
    "ninepatch_vertex",
    "ninepatch_fragment",
    "circleprogressbar_vertex",
    "circleprogressbar_fragment",
};

} // namespace

const char* functionName(ShaderType type) { return functionNames.at(static_cast<std::size_t>(type)); }

bool isVertexFunction(ShaderType type)
{
    switch (type) {
    case ShaderType::basicVertex:
    case ShaderType::instansVertex:
    case ShaderType::shadowVertex:
    case ShaderType::depthShadowVertex:
    case ShaderType::hardShadowVertex:
    case ShaderType::textureVertex:
    case ShaderType::horizontalBlurVertex:
    case ShaderType::verticalBlurVertex:
    case ShaderType::ninePatchVertex:
    case ShaderType::circleProgressBarVertex:
        return true;
    // A vertex type not listed above would be looked up as a `.frag` file and compiled as a
    // fragment function.
    default:
        return false;
    }
}

QString sourceFileName(ShaderType type)
{
    return QString::fromLatin1(functionName(type)) + QString::fromLatin1(isVertexFunction(type) ? ".vert" : ".frag");
}

std::shared_ptr<const ShaderSources> ShaderSources::load(const QString& prefix)
{
    auto sources = std::make_shared<ShaderSources>();
    sources->prefix_ = prefix;
    const QDir folder(prefix);
    const auto names = folder.entryList({"*.vert", "*.frag", "*.glsl"}, QDir::Files);
    for (const auto& name : names) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            sources->files_[name] = file.readAll();
    }
    // One function's source is enough: a folder with only `.glsl` files gives null, while a
    // partial set is accepted and its gaps show up later in getFunction().
    for (int i = 0; i < ShaderTypeCount; ++i)
        if (sources->files_.count(sourceFileName(static_cast<ShaderType>(i))))
            return sources;
    return nullptr;
}

std::optional<QByteArray> ShaderSources::source(const QString& fileName) const
{
    const auto found = files_.find(fileName);
    if (found == files_.end())
        return std::nullopt;
    // Includes are taken in one level deep: an included file includes nothing.
    static const QRegularExpression include(QStringLiteral("^[ \\t]*#include[ \\t]+\"([^\"]+)\"[ \\t]*$"),
                                            QRegularExpression::MultilineOption);
    QByteArray text = found->second;
    // Match positions count QString characters, not UTF-8 bytes, so the cutting is done on the
    // decoded text.
    QString asText = QString::fromUtf8(text);
    QString expanded;
    qsizetype last = 0;
    auto matches = include.globalMatch(asText);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const auto included = files_.find(match.captured(1));
        if (included == files_.end() || include.match(QString::fromUtf8(included->second)).hasMatch())
            return std::nullopt;
        // Copies the text between two directives. With `#version 330 core` and a newline before
        // `#include "blocks.glsl"`, the match runs from 18 to 40 and `last` becomes 40; the
        // newline at 40 is kept.
        expanded += asText.mid(last, match.capturedStart() - last);
        expanded += QString::fromUtf8(included->second);
        last = match.capturedEnd();
    }
    expanded += asText.mid(last);
    return expanded.toUtf8();
}

ShaderLibrary::ShaderLibrary(const GpuDevice& /*device*/, const QString& prefix)
{
    auto sources = ShaderSources::load(prefix);
    if (!sources)
        throw ShaderLibraryError("Failde to create shader library");
    // Reached only on success, so a failed load leaves the earlier library in use. Functions
    // already in shaders() stay as they were compiled.
    library = std::move(sources);
}

int ShaderLibrary::functionsCompiled() { return compiled; }

std::shared_ptr<const ShaderFunction> ShaderLibrary::getFunction(ShaderType type)
{
    std::shared_ptr<const ShaderFunction> function;
    const auto device = EngineInternal::engineDevice();
    const auto source = library ? library->source(sourceFileName(type)) : std::nullopt;
    if (device && source) {
        std::string error;
        // Counts attempts, failed ones included.
        ++compiled;
        function = device->makeFunction(functionName(type),
                                        isVertexFunction(type) ? QOpenGLShader::Vertex : QOpenGLShader::Fragment,
                                        *source, &error);
        if (!function)
            report(std::string("ERROR::COMPILE::SHADER::") + functionName(type) + "::" + error);
    }
    // Stored even when null, so a failed compile takes the place of an earlier good function.
    shaders()[type] = function;
    return function;
}

std::shared_ptr<const ShaderFunction> ShaderLibrary::makeVariant(ShaderType type, const QByteArray& definitions)
{
    const auto device = EngineInternal::engineDevice();
    auto source = library ? library->source(sourceFileName(type)) : std::nullopt;
    if (!device || !source)
        return nullptr;
    // The #version line stays first, as GLSL wants it.
    const qsizetype lineEnd = source->indexOf('\n');
    if (!source->startsWith("#version") || lineEnd < 0)
        return nullptr;
    // Inserted as given, so the definitions need their own closing newline, or the next source
    // line joins the last of them. Includes are already expanded here, so the definitions reach
    // them too.
    source->insert(lineEnd + 1, definitions);
    std::string error;
    ++compiled;
    return device->makeFunction(
        functionName(type), isVertexFunction(type) ? QOpenGLShader::Vertex : QOpenGLShader::Fragment, *source, &error);
}

} // namespace G3D
