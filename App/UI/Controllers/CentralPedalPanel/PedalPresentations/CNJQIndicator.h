#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/PedalDisplay.h"

#include "Graph3D/ShapeObject.h"

// The dot-matrix screen of the JQ pedals, shown on its screen node.
class CNJQIndicator : public PedalDisplay {
public:
    explicit CNJQIndicator(G3D::ShapeObjectPtr display) : display_(std::move(display)) {}

    const G3D::ShapeObjectPtr& display() const { return display_; }
    // The text last given.
    const QString& text() const { return text_; }
    void changeState(const QString& value) override { text_ = value; }

private:
    G3D::ShapeObjectPtr display_;
    QString text_;
};
