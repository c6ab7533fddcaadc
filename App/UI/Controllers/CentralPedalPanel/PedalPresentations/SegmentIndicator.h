#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/PedalDisplay.h"

#include "Graph3D/ShapeObject.h"

#include <QList>

#include <map>

// The six-character 17-segment display of the Kavrinth-platform pedals:
// six lists of 17 segment nodes (character position, then segment number
// - 1; the 17th is the point after the character). A text lights each
// node's material emission by the segment map, a "." or "," after a
// character lighting that character's point; a character the map lacks
// leaves its position blank. Only `isEmit` ever changes. Main thread.
class SegmentIndicator : public PedalDisplay {
public:
    static constexpr int positions = 6;
    static constexpr int segmentCount = 17;

    // At least six positions of at least 17 nodes each.
    explicit SegmentIndicator(QList<QList<G3D::ShapeObjectPtr>> segments);

    const QList<QList<G3D::ShapeObjectPtr>>& segments() const { return indicators; }
    void changeState(const QString& value) override;

    // The 84 characters' flags, segment 1 first; "1" lights a segment.
    static const std::map<QString, QString>& symbols();

private:
    void textToIndicators(const QList<QList<G3D::ShapeObjectPtr>>& nodes, const QString& text) const;
    void symbolToIndicator(const QList<G3D::ShapeObjectPtr>& nodes, const QString& character, bool point) const;

    const std::map<QString, QString>& symbolsMap;
    QList<QList<G3D::ShapeObjectPtr>> indicators;
};
