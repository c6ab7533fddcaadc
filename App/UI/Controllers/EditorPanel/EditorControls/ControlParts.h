#pragma once

// Pieces the editor's controls share: their fonts, their pointer-transparent
// labels, the keys and pointer releases that click them, the hop of a model
// observer's work onto the main thread, the keys that step a dial or a
// slider, and the host view that holds a control made by the registry.

#include "UI/Common/Style/OrvelFont.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"

#include <QApplication>
#include <QColor>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <utility>

class QKeyEvent;
class QLabel;
class QMouseEvent;
class UIEditorControl;

namespace ControlParts {

// An Orvel face at `size` logical pixels (at least one).
QFont font(OrvelFontType type, double size);

// The advance of `text` in `font`: as QFontMetricsF gives it, and rounded as
// QFontMetrics gives it. Measured once per font and text on the main thread:
// a control measures its caption at each layout, and an editor lays out
// hundreds of controls with a few dozen captions.
qreal textAdvance(const QFont& font, const QString& text);
int roundedTextAdvance(const QFont& font, const QString& text);

// The label's text in `color` in every palette group.
void setTextColor(QLabel* label, const QColor& color);

// A label of the control that lets the pointer through to what is under it.
QLabel* makeLabel(QWidget* parent, const char* objectName, Qt::Alignment alignment = {});

// A disabled control's tooltip and accessible description say what enables
// it (its node's hint); an enabled one has neither.
void showDisabledHint(QWidget* widget, const UIEditorView& model, bool enabled);

// Space, Return and the keypad's Enter click a focused control.
bool isClickKey(const QKeyEvent* event);

// The position a key asks of a focused dial or slider that stands at
// `value` on a scale of whole positions from `first` to `last` (`last` may lie
// below `first`: such a scale runs the other way): the arrows step one
// position, Up and Right toward `last`; Page Up and Page Down step a tenth of
// the scale (at least one position); Home goes to `first`, End to `last`. The
// result stays on the scale. None for any other key, or one held with a
// modifier but the keypad's.
std::optional<std::int64_t> steppedPosition(const QKeyEvent* event, std::int64_t value, std::int64_t first,
                                            std::int64_t last);

// What a screen reader calls a control captioned `name`: the caption, or, for
// a control shown without one (a blank caption), the first text of the panel
// it stands in, its heading.
QString accessibleCaption(const QWidget* control, const QString& name);

// A release of the left button inside `widget`.
bool isClickRelease(const QWidget* widget, const QMouseEvent* event);

// A click on the P1/P2 badge of `owner`: while the badge shows, the node is
// assigned to the slot the editor collects (`slot`, 1 or 2).
void assignFromBadge(const QWidget* owner, const QWidget* badge, UIEditorControl* model, int slot);

// Runs `work(view)` on the main thread: at once when called there, else on
// the next turn of the main queue; dropped once the view is gone.
template <typename View, typename Work>
void onMainThread(const QPointer<View>& view, Work work)
{
    if (EditorBridge::onMainThread()) {
        if (view)
            work(view.data());
        return;
    }
    QMetaObject::invokeMethod(
        qApp,
        [view, work = std::move(work)] {
            if (view)
                work(view.data());
        },
        Qt::QueuedConnection);
}

} // namespace ControlParts

// Holds one control made from its interface file by the registry, filling
// its rect; says so on the standard output when the control cannot be made.
class ControlHost : public QWidget {
public:
    ControlHost(QWidget* hosted, const char* className, QWidget* parent);
    QWidget* hosted() const { return hosted_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* hosted_ = nullptr;
};
