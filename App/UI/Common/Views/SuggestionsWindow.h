#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLineEdit;

// The suggestions popup's own window: frameless, translucent, never taking
// the focus, so the window with the search field stays active and the field
// keeps editing while it shows. Only what its content paints is visible.
class SuggestionsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SuggestionsWindow(const QRect& contentRect = QRect(0, 0, 20, 20));

    // The accessible side of the field the popup belongs to, while it is open.
    QPointer<QObject> parentElement;
};

// Links a field and its open suggestions popup for accessibility: the field
// keeps the popup's window while it is open.
class SuggestibleTextFieldCell {
public:
    virtual ~SuggestibleTextFieldCell() = default;
    QPointer<SuggestionsWindow> suggestionsWindow;
};

// The popup's content: a rounded rectangle in the window background colour.
// Its rows stack from the top; its radius is also the margin above and below
// them. Made with a frame it has radius 3, otherwise square corners.
class RoundedCornersView : public QWidget {
    Q_OBJECT
public:
    explicit RoundedCornersView(QWidget* parent = nullptr);
    RoundedCornersView(const QRect& frame, QWidget* parent);

    double cornerRadius = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The root of one suggestion row: paints the row's background and recolours
// its own texts (not those nested deeper) when the row is selected. Texts in
// a bold font count as the category header's.
class HighlightingView : public QWidget {
    Q_OBJECT
public:
    explicit HighlightingView(QWidget* parent = nullptr);

    bool isHighlighted = false;
    // Recolours and repaints only when the state changes.
    void setHighlighted(bool highlighted);

    const QColor normalCategoryForegroundColor;
    const QColor normalOtherForegroundColor;
    const QColor highlightCategoryForegroundColor;
    const QColor highlightOtherForegroundColor;
    const QColor normalBackgroundColor;
    const QColor highlightBackgroundColor;

    // Whether a text of the row counts as a header text.
    static bool isHeaderFont(const QFont& font);
    // The colour a row text is drawn in.
    static QColor textColor(const QLineEdit& field);
    static void setTextColor(QLineEdit& field, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
};
