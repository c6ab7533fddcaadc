#pragma once

#include <QCheckBox>
#include <QString>

#include <functional>

class QFont;

// A check box of the library's sheets: a small rounded box, the accent
// colour with a dark tick while on, its title in regular 14 beside it.
class SheetCheckBox : public QCheckBox {
    Q_OBJECT
public:
    SheetCheckBox(const QString& title, QWidget* parent);

    QSize sizeHint() const override;

    static constexpr int boxSize = 16;
    static constexpr int gap = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

namespace LibrarySheets {

// The rendered width of a text.
using TextWidth = std::function<double(const QString&)>;
TextWidth widthIn(const QFont& font);

// The text whole when it is at most `limit` wide; otherwise cut, one whole
// character at a time from its end, until it and "..." are at most
// `limit` − width("...") wide, then "..." appended.
QString truncateString(const QString& text, const TextWidth& width, double limit);

} // namespace LibrarySheets
