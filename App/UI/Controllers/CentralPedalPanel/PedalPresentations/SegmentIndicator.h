#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/PedalDisplay.h"

#include "Graph3D/ShapeObject.h"

#include <QList>

// The six-character 17-segment display of the Kavrinth-platform pedals:
// six lists of 17 segment nodes (character position, then segment number - 1).
class SegmentIndicator : public PedalDisplay {
public:
    explicit SegmentIndicator(QList<QList<G3D::ShapeObjectPtr>> segments) : segments_(std::move(segments)) {}

    const QList<QList<G3D::ShapeObjectPtr>>& segments() const { return segments_; }
    // The text last given.
    const QString& text() const { return text_; }
    void changeState(const QString& value) override { text_ = value; }

private:
    QList<QList<G3D::ShapeObjectPtr>> segments_;
    QString text_;
};
