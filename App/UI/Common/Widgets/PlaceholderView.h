#pragma once

#include <QWidget>

class QPainter;

// A screen whose own views are not there yet: an empty panel that shows the
// name of the class that goes there, small, so one can see where it sits.
class PlaceholderView : public QWidget {
public:
    explicit PlaceholderView(const QString& className, QWidget* parent = nullptr);

    // Paints the panel and the class name of `widget` (its objectName).
    static void paintPlaceholder(QWidget& widget, QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A separate window made by the screen factory (as opposed to a view it puts
// into the main window).
class WindowController : public QWidget {
public:
    explicit WindowController(const QString& className, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
