/*
 * Turns a text into a picture on the screen node. Glyphs are copied side by side into the dot
 * buffer, the buffer is expanded to RGBA bytes, and the bytes become a new texture that replaces
 * the node's diffuse one. The buffer keeps its 32 × 128 size for life, and both the copying and
 * the upload rely on that.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/CNJQIndicator.h"

#include "UI/Common/Support/StringExtensions.h"

#include "Graph3D/GpuDevice.h"
#include "Graph3D/Texture.h"

#include <QImage>

CNJQIndicator::CNJQIndicator(G3D::ShapeObjectPtr display, std::shared_ptr<G3D::GpuDevice> device)
    : symbolsMap(CNJQFont::glyphs()), display_(std::move(display)), device(std::move(device)),
      displayBuffer_(rows, std::vector<std::uint8_t>(columns, 0))
{
    showTexture();
}

void CNJQIndicator::changeState(const QString& value)
{
    textToBuffer(value);
    showTexture();
}

void CNJQIndicator::printBuffer(std::ostream& out) const
{
    for (const auto& row : displayBuffer_) {
        for (std::size_t c = 0; c < row.size(); ++c)
            out << (c ? " " : "") << static_cast<int>(row[c]);
        out << '\n';
    }
}

// The buffer needs no clearing first, because each call overwrites all its columns: glyphs from
// the left, then a dark block for the rest. Two glyphs 10 and 12 columns wide end at column 22,
// and the block fills the other 106.
void CNJQIndicator::textToBuffer(const QString& text)
{
    const DotMatrix& space = symbolsMap.at(QStringLiteral(" "));
    int column = 0;
    for (const QString& character : StringExtensions::characters(text)) {
        const auto found = symbolsMap.find(character);
        // An unknown character takes the space's glyph and so its width too.
        const DotMatrix& glyph = found != symbolsMap.end() ? found->second : space;
        insertBuffer(glyph, column);
        column += static_cast<int>(glyph.front().size());
    }
    if (column < columns)
        insertBuffer(DotMatrix(rows, std::vector<std::uint8_t>(static_cast<std::size_t>(columns - column), 0)), column);
}

void CNJQIndicator::insertBuffer(const DotMatrix& source, int at)
{
    if (at >= columns)
        return;
    // Clips at the right edge: a glyph 15 columns wide placed at 120 copies only its first 8
    // columns.
    for (std::size_t r = 0; r < displayBuffer_.size() && r < source.size(); ++r)
        for (std::size_t c = 0; c < source[r].size() && at + static_cast<int>(c) < columns; ++c)
            displayBuffer_[r][static_cast<std::size_t>(at) + c] = source[r][c];
}

DotMatrix CNJQIndicator::scaleMatrix(const DotMatrix& pixelArray, int scaleFactor)
{
    DotMatrix scaled;
    for (const auto& row : pixelArray) {
        std::vector<std::uint8_t> wide;
        wide.reserve(row.size() * static_cast<std::size_t>(scaleFactor));
        for (const std::uint8_t value : row)
            wide.insert(wide.end(), static_cast<std::size_t>(scaleFactor), value);
        for (int i = 0; i < scaleFactor; ++i)
            scaled.push_back(wide);
    }
    return scaled;
}

std::vector<std::uint8_t> CNJQIndicator::pixelBytes(const DotMatrix& buffer)
{
    const DotMatrix scaled = scaleMatrix(buffer, scale);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(scaled.size() * (scaled.empty() ? 0 : scaled.front().size()) * 4);
    for (auto row = scaled.rbegin(); row != scaled.rend(); ++row)
        for (auto value = row->rbegin(); value != row->rend(); ++value) {
            const std::uint8_t green = *value == 1 ? 255 : 0;
            bytes.insert(bytes.end(), {0, green, 0, 255});
        }
    return bytes;
}

G3D::GpuTexturePtr CNJQIndicator::createTexture(const DotMatrix& buffer) const
{
    const int width = columns * scale, height = rows * scale;
    // QImage wraps these bytes without copying them, so they must outlive the image. It reads 64
    // rows of 1024 bytes, which is why the buffer must have its full size.
    const std::vector<std::uint8_t> bytes = pixelBytes(buffer);
    // The bytes go up first row first, as the library uploads an image; one level, not mipmapped.
    const QImage image(bytes.data(), width, height, width * 4, QImage::Format_RGBA8888);
    return G3D::GpuTexture::fromImage(device, image, GL_RGBA8, false);
}

void CNJQIndicator::showTexture()
{
    if (!device || !display_)
        return;
    // When no texture comes back, the node keeps the picture it had.
    if (auto texture = createTexture(displayBuffer_))
        display_->textureList[G3D::TextureType::Diffuse] = std::make_shared<G3D::Texture>(std::move(texture));
}
