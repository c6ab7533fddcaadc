#pragma once

#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelFont.h"

#include <QColor>
#include <QList>
#include <QProgressBar>
#include <QWidget>

// A flat button of the sheets over the main window, painted as the design
// draws it: a rounded face in its fill colour with its title in the middle,
// a thin ring while it has the focus, and at 0.4 while disabled. The caller
// gives it its font.
class SheetButton : public OrvelButton {
    Q_OBJECT
public:
    SheetButton(QColor fill, QColor text, QWidget* parent);

    // Wide enough for its title, never below the minimum size.
    QSize sizeHint() const override;

    QColor fill() const { return fill_; }
    void setFill(const QColor& fill);

    static constexpr int padding = 20;
    static constexpr double cornerRadius = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor text_;
};

// The box in the middle of a sheet: the panel colour with a thin border,
// its corners rounded by 4.
class SheetPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The progress bar of the backup sheets (creating a backup, uploading one),
// 0 to 100: a dark track with the done part in the accent colour.
class BackupProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit BackupProgressBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class OrvelTextField;
class OrvelTextView;
class QVBoxLayout;

// The parts the sheets build their forms from.
namespace SheetParts {

inline constexpr double letterSpacing = 0.7;
inline constexpr int buttonHeight = 36;

// The font of `type` and `size`, spaced 0.7.
QFont spaced(OrvelFontType type, double size);
void setTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);
// A static caption on a clear background in white at 0.8.
OrvelTextField* makeCaption(QWidget* parent, const QString& text, const QFont& font, const char* name);
// A sheet button of `title`, bold 14 spaced, 36 high, growing sideways.
SheetButton* makeButton(QWidget* parent, const QString& title, const QColor& fill, const QColor& text,
                        const char* name);
// An input in its rounded `field`: regular 14, white text at 0.8, its
// placeholder at 0.5; Tab moves the focus on.
OrvelTextView* makeInput(QWidget* field, const QString& placeholder, const char* name);
// A caption over its field, 6 apart.
QVBoxLayout* block(QWidget* caption, QWidget* field);
// Tab and Backtab on `sheet`: the focus goes round those of `ring` the sheet
// shows enabled, in their order, never under the sheet. Always true.
bool moveFocus(QWidget* sheet, const QList<QWidget*>& ring, bool next);

} // namespace SheetParts
