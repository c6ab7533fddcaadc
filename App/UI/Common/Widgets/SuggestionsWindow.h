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

// One text of a suggestion row: a line drawn where and as a frameless,
// read-only field with its cursor at the end draws it (left-aligned or
// centred, on the widget's font), in the colour it is given. What it shows is
// what a screen reader reads as its name. A painted text rather than a field:
// the popup makes several per row, and a long list has hundreds of rows.
class SuggestionTextView : public QWidget {
    Q_OBJECT
public:
    explicit SuggestionTextView(QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // Repaints only when the text changes.
    void setText(const QString& text);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    // Centred across its width rather than from the left.
    void setCentred(bool centred);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor color_;
    bool centred_ = false;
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
    static QColor textColor(const SuggestionTextView& text);
    static void setTextColor(SuggestionTextView& text, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
};
