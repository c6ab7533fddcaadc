#pragma once

#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

// A scroll area whose document, when smaller than the visible area, sits
// centred in it; a larger one scrolls as usual. Frameless and transparent; it
// takes no focus of its own.
class CenteredClipView : public QScrollArea {
public:
    explicit CenteredClipView(QWidget* parent = nullptr);
};

// A scroll bar that takes no room and draws nothing, yet still scrolls (by
// the wheel and the keys of its scroll area).
class InvisibleGridScroller : public QScrollBar {
public:
    explicit InvisibleGridScroller(Qt::Orientation orientation, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A thin scroll bar with a light knob, as the editor's pages show them.
class MiniLightScroller : public QScrollBar {
public:
    explicit MiniLightScroller(Qt::Orientation orientation, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One page of an editor: the views of one tab in `container`, inside the
// page's own scroll view, which centres a container narrower than the page.
class EditorPage : public QWidget {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("EditorPage"); }

    explicit EditorPage(QWidget* parent = nullptr);

    QWidget* container = nullptr;
    CenteredClipView* scrollView = nullptr;

    // After the tab's views are built: the container keeps the width its
    // views need, so that a narrower one is centred.
    void contentBuilt();
};
