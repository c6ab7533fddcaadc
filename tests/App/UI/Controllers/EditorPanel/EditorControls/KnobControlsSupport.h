#pragma once

// What the knob and slider tests share: a knob node of its own, bound to a
// parameter, whose hooks record what the controls send through the real
// bridge; pointer events with a window y that grows upward; and turns of the
// queues that the controls' queued changes take.

#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include "Editor/EditorModelViews.h"

#include "App/UI/GuiApplicationScope.h"
#include "Core/6-Engine/Editor/EditorModelFixture.h"
#include "Core/TestSupport/MainQueue.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace knobtest {

// Runs what the controls queued, and what that queues.
inline void settle(TestMainQueue& main)
{
    for (int round = 0; round < 4; ++round) {
        main.pumpOnce();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

inline void send(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void press(QWidget* widget, QPointF at)
{
    send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}
inline void release(QWidget* widget, QPointF at)
{
    send(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
inline void moveTo(QWidget* widget, QPointF at) { send(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
inline void click(QWidget* widget)
{
    const QPointF centre = widget->rect().center();
    press(widget, centre);
    release(widget, centre);
}
inline void doubleClick(QWidget* widget, QPointF at)
{
    press(widget, at);
    release(widget, at);
    send(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    release(widget, at);
}

// A press in the middle of `widget`, then one move per entry of `upward`
// (points above the press), then the release at the last place.
inline void dragUp(QWidget* widget, const std::vector<double>& upward)
{
    const QPointF start = widget->rect().center();
    press(widget, start);
    QPointF at = start;
    for (double up : upward) {
        at = start - QPointF(0, up);
        moveTo(widget, at);
    }
    release(widget, at);
}

// A control node of kind `Kind`, bound to a parameter record, and its wrapper.
// The node's hooks record each value sent, each expression and assignment.
template <class Kind, class Wrapper>
struct RecordedControl {
    std::shared_ptr<Kind> node;
    std::shared_ptr<Wrapper> wrapper;
    std::vector<std::int32_t> sent;
    std::vector<ExpressionParam> expressions;
    std::vector<std::int32_t> assignments;

    RecordedControl(const std::string& controlId, std::int32_t min, std::int32_t max, std::int32_t value)
    {
        node = std::make_shared<Kind>("node-" + controlId);
        node->controlId = controlId;
        node->name = controlId;
        node->min = min;
        node->max = max;
        node->value = value;
        node->param = EditorTest::parameter(controlId, max);
        node->param->expressionAssignable = true;
        node->onValueUpdated = [this](std::shared_ptr<Editor::Control> control) { sent.push_back(control->value); };
        node->onExpressionToDevice = [this](std::string, ExpressionParam expression) {
            expressions.push_back(expression);
            return Editor::State::Normal;
        };
        node->onAssignement = [this](std::string, std::int32_t slot) { assignments.push_back(slot); };
        wrapper = std::static_pointer_cast<Wrapper>(EditorBridge::wrap(node));
    }
    ~RecordedControl()
    {
        if (wrapper)
            wrapper->detachHooks();
    }
    RecordedControl(const RecordedControl&) = delete;
    RecordedControl& operator=(const RecordedControl&) = delete;
};

using RecordedKnob = RecordedControl<Editor::Knob, UIEditorKnob>;

} // namespace knobtest
