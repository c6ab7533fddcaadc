// The board draws only what changed: a knob, a switch, a lamp, a display, a
// caption or a pedal's state on one pedal, set or changed by the pointer,
// draws the pixels about it, and that frame is the picture a
// whole redraw of the same state gives, pixel for pixel; a change out of
// sight draws nothing; a camera move draws the whole frame, with one sample
// while it moves and the picture at rest as it was once it stops.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Led3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/LedButton3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/SquareButton3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Toggle3D.h"

#include "BoardWindow.h"

#include "Graph3D/FrameChanges.h"
#include "Graph3D/Graph3D.h"

#include <functional>

namespace {

// The first control of `pedal` of the kind `Kind`.
template <typename Kind>
std::shared_ptr<Kind> firstOf(const Pedal3DObject& pedal)
{
    for (const auto& control : pedal.controls())
        if (auto found = std::dynamic_pointer_cast<Kind>(control))
            return found;
    return nullptr;
}

// Pixels that differ between two frames of the same size.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const quint32*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const quint32*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column)
            differing += p[column] != q[column];
    }
    return differing;
}

class RegionFrames : public boardwindow::BoardTest {
protected:
    // Waits for the frame the last change asked for, then for a whole redraw
    // of the same state: the pictures of both, and the region the first drew.
    struct Pair {
        QImage region;
        QImage whole;
        QRect drawn;
        int frames = 0;
    };
    Pair regionAndWhole()
    {
        Pair pair;
        const int before = board->engine()->framesDrawn();
        pair.region = frame();
        pair.drawn = board->engine()->lastDrawnRegion();
        pair.frames = board->engine()->framesDrawn() - before;
        board->engine()->redrawAll();
        pair.whole = frame();
        EXPECT_EQ(board->engine()->lastDrawnRegion(), wholeFrame());
        return pair;
    }
    // A node's projected centre in the window's points, where the pointer presses it.
    QPoint centreOf(const G3D::ShapeObject& node) const
    {
        const QPointF centre = boardwindow::projectedBox(*board, node).center();
        const QPointF down(centre.x(), board->metalView()->height() - centre.y());
        return board->metalView()->mapTo(window.get(), down).toPoint();
    }
    // Every change of `cases` draws its own region, one frame, the picture a whole redraw gives.
    template <typename Case>
    void expectRegionsAsWholeRedraws(const Case& cases)
    {
        const QRect whole = wholeFrame();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            c.change();
            const Pair pair = regionAndWhole();
            EXPECT_EQ(pair.frames, 1);
            EXPECT_FALSE(pair.drawn.isEmpty());
            // The pixels about one control, not the frame.
            EXPECT_LT(pair.drawn.width() * pair.drawn.height(), whole.width() * whole.height() / 8)
                << pair.drawn.x() << ", " << pair.drawn.y();
            EXPECT_EQ(differingPixels(pair.region, pair.whole), 0);
        }
    }
    QRect wholeFrame() const
    {
        const QSizeF size = board->engine()->screenSize();
        return QRect(0, 0, static_cast<int>(size.width()), static_cast<int>(size.height()));
    }
};

} // namespace

TEST_F(RegionFrames, EachChangeDrawsItsRegionAsAWholeRedrawWould)
{
    open(QSize(1280, 800));
    board->setPresentationStyle(PedalPresentationStyle::allPedals);
    const auto halvorn = Pedal3DFactory::createPedal(PedalType3D::Halvorn, 1, {});
    const auto parrow = Pedal3DFactory::createPedal(PedalType3D::Parrow, 2, {});
    const auto jq = Pedal3DFactory::createPedal(PedalType3D::CendralJQ, 3, {});
    const auto quor = Pedal3DFactory::createPedal(PedalType3D::Quor, 4, {});
    show({halvorn, parrow, jq, quor});
    board->engine()->redrawAll();
    frame();

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const auto knobTurn = [this](const Pedal3DPtr& pedal, int index) {
        const auto knob = firstOf<Knob3D>(*pedal);
        ASSERT_TRUE(knob);
        const qint64 value = knob->getCurrentValue() == knob->maxValue() ? knob->minValue() : knob->maxValue();
        board->setSingleParameter(knob->controlId(), value, index, false);
    };
    const auto switchThrow = [this](const Pedal3DPtr& pedal, int index) {
        const auto toggle = firstOf<Toggle3D>(*pedal);
        ASSERT_TRUE(toggle);
        board->setSingleParameter(toggle->controlId(), toggle->getCurrentValue() == 0 ? 2 : 0, index, false);
    };
    const auto lampBlink = [this](const Pedal3DPtr& pedal, int index) {
        const auto lamp = firstOf<Led3D>(*pedal);
        ASSERT_TRUE(lamp);
        board->setSingleParameter(lamp->controlId(), lamp->getCurrentValue() == 0 ? 8 : 0, index, false);
    };
    const auto stateOf = [](const Pedal3DPtr& pedal, qint64 value) {
        const auto knob = firstOf<Knob3D>(*pedal);
        return QMap<QString, qint64>{{knob ? knob->controlId().toLower() : QString(), value}};
    };
    const Case cases[] = {
        {"the Halvorn's knob", [&] { knobTurn(halvorn, 0); }},
        {"the Parrow's knob", [&] { knobTurn(parrow, 1); }},
        {"the Parrow's lamp", [&] { lampBlink(parrow, 1); }},
        {"the Parrow's lamp again", [&] { lampBlink(parrow, 1); }},
        {"the Parrow's display", [&] { board->setPedalDisplay(1, QStringLiteral("42")); }},
        {"the Parrow's captions",
         [&] {
             board->updateParam12ForPedal({"MIX", "TIME"}, 1);
         }},
        {"the Cendral JQ's lamp", [&] { lampBlink(jq, 2); }},
        {"the Cendral JQ's screen", [&] { board->setPedalDisplay(2, QStringLiteral("HELLO")); }},
        {"the Cendral JQ's state", [&] { board->updateCurrentStateForPedal(stateOf(jq, 1), 2); }},
        {"the Cendral JQ's state back", [&] { board->updateCurrentStateForPedal(stateOf(jq, 0), 2); }},
        {"the Quor's switch", [&] { switchThrow(quor, 3); }},
        {"the Quor's switch back", [&] { switchThrow(quor, 3); }},
    };
    expectRegionsAsWholeRedraws(cases);
    EXPECT_TRUE(scene3d::saveScreen(frame(), QStringLiteral("board-region-frames")));
}

TEST_F(RegionFrames, WhatThePointerChangesDrawsItsRegionAsAWholeRedrawWould)
{
    open(QSize(1280, 800));
    board->setPresentationStyle(PedalPresentationStyle::allPedals);
    const auto quor = Pedal3DFactory::createPedal(PedalType3D::Quor, 1, {});
    const auto halvorn = Pedal3DFactory::createPedal(PedalType3D::Halvorn, 2, {});
    show({quor, halvorn});
    board->engine()->redrawAll();
    frame();
    const auto knob = firstOf<Knob3D>(*halvorn);
    const auto lamp = firstOf<LedButton3D>(*halvorn);
    ASSERT_TRUE(knob && lamp);
    const auto hitOf = [](const std::shared_ptr<Toggle3D>& toggle) -> const G3D::ShapeObject& {
        return toggle->altObjectToHit() ? *toggle->altObjectToHit() : *toggle;
    };
    const auto quorSwitch = firstOf<Toggle3D>(*quor);
    const auto button = firstOf<SquareButton3D>(*halvorn);
    ASSERT_TRUE(quorSwitch && button);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the Halvorn's knob dragged", [&] { pressAndDrag(centreOf(*knob), 40); }},
        {"the Halvorn's knob dragged back", [&] { pressAndDrag(centreOf(*knob), -40); }},
        {"the Halvorn's lamp button", [&] { pressAndDrag(centreOf(*lamp), 0); }},
        {"the Halvorn's lamp button again", [&] { pressAndDrag(centreOf(*lamp), 0); }},
        {"the Halvorn's button", [&] { pressAndDrag(centreOf(*button), 0); }},
        {"the Quor's switch", [&] { pressAndDrag(centreOf(hitOf(quorSwitch)), 0); }},
    };
    expectRegionsAsWholeRedraws(cases);
}

TEST_F(RegionFrames, WhatChangesOutOfSightDrawsNothingAndACameraMoveDrawsAll)
{
    // A narrow board: the third pedal is beside the view.
    open(QSize(420, 640));
    board->setPresentationStyle(PedalPresentationStyle::allPedals);
    const auto parrow = Pedal3DFactory::createPedal(PedalType3D::Parrow, 3, {});
    show({Pedal3DFactory::createPedal(PedalType3D::Halvorn, 1, {}),
          Pedal3DFactory::createPedal(PedalType3D::Osmuth, 2, {}), parrow});
    board->engine()->redrawAll();
    const QImage atRest = frame();
    const auto lamp = firstOf<Led3D>(*parrow);
    ASSERT_TRUE(lamp);
    ASSERT_TRUE(G3D::FrameChanges::coverage(*lamp, *board->currentCamera(), wholeFrame().size()).isEmpty());

    // The Parrow's lamp blinks out of sight: no paint is asked for, none drawn.
    const int frames = board->engine()->framesDrawn();
    for (const qint64 value : {8, 0, 8}) {
        board->setSingleParameter(lamp->controlId(), value, 2, false);
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(board->engine()->isUpdatePended());
    }
    frame();
    EXPECT_EQ(board->engine()->framesDrawn(), frames);

    // The camera moves: whole frames, with one sample while it moves.
    const float x = board->cameraSettings.xPos;
    board->engine()->setMoving(true);
    board->cameraSettings.xPos = x - 0.02f;
    board->updateValues();
    const QImage moving = frame();
    EXPECT_EQ(board->engine()->lastDrawnRegion(), wholeFrame());
    EXPECT_GT(differingPixels(moving, atRest), 0);
    // Back where it was, still moving: the same view with one sample.
    board->cameraSettings.xPos = x;
    board->updateValues();
    EXPECT_GT(differingPixels(frame(), atRest), 0);
    // At rest again the picture is the one drawn before the move, with its four samples.
    board->engine()->setMoving(false);
    const QImage again = frame();
    EXPECT_EQ(board->engine()->lastDrawnRegion(), wholeFrame());
    EXPECT_EQ(differingPixels(again, atRest), 0);
}
