#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/CNJQFont.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/PedalDisplay.h"

#include "Graph3D/GpuTexture.h"
#include "Graph3D/ShapeObject.h"

#include <iostream>
#include <map>
#include <memory>
#include <vector>

namespace G3D {
class GpuDevice;
}

// The dot-matrix screen of the JQ pedals: 128 × 32 dots showing one line of
// text in the screen font, left-aligned and cut at the right edge. Each text
// is drawn green on black, every dot doubled, into a new 256 × 64 texture
// that becomes the screen node's diffuse texture. Without a device the
// buffer still follows the texts but the node is never touched. Main thread.
class CNJQIndicator : public PedalDisplay {
public:
    static constexpr int rows = 32;
    static constexpr int columns = 128;
    static constexpr int scale = 2;

    // `device` may be none; the screen shows the dark picture at once when there is one.
    CNJQIndicator(G3D::ShapeObjectPtr display, std::shared_ptr<G3D::GpuDevice> device);

    void changeState(const QString& value) override;
    // The buffer as 32 lines of its 128 values ("0" or "1") separated by spaces.
    void printBuffer(std::ostream& out = std::cout) const;

    const G3D::ShapeObjectPtr& display() const { return display_; }
    const DotMatrix& displayBuffer() const { return displayBuffer_; }

    // Nearest-neighbour enlargement: every value `scaleFactor` times across and down.
    static DotMatrix scaleMatrix(const DotMatrix& pixelArray, int scaleFactor);
    // The texture's bytes for a buffer: enlarged by two, turned by 180° (the
    // last enlarged row first, each row from its last value), four bytes a
    // texel, 0 255 0 255 for a lit dot and 0 0 0 255 for any other.
    static std::vector<std::uint8_t> pixelBytes(const DotMatrix& buffer);

private:
    void textToBuffer(const QString& text);
    void insertBuffer(const DotMatrix& source, int at);
    G3D::GpuTexturePtr createTexture(const DotMatrix& buffer) const;
    void showTexture();

    const std::map<QString, DotMatrix>& symbolsMap;
    G3D::ShapeObjectPtr display_;
    std::shared_ptr<G3D::GpuDevice> device;
    DotMatrix displayBuffer_;
};
