#pragma once

#include <QResizeEvent>
#include <QWidget>

#include <QRect>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

// The container of a popup row's parts, which places them itself on every
// resize through `layoutParts`.
class MenuRowContent : public QWidget {
public:
    explicit MenuRowContent(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void(QWidget& content)> layoutParts;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (layoutParts)
            layoutParts(*this);
    }
};

// The rule both list menus filter their rows by.
inline bool menuTitleMatches(const QString& title, const QString& text)
{
    return title.contains(text, Qt::CaseInsensitive);
}

// Shows the rows of `menu` whose title holds `text` and fits the menu to
// them, its top edge where it was before filtering and never larger than
// then; an empty text shows every row and gives the menu its frame back.
// `baseFrame` keeps the frame from before filtering.
template <class Menu, class Row>
void filterMenuRows(Menu& menu, const std::vector<Row*>& rows, std::optional<QRectF>& baseFrame, const QString& text)
{
    if (text.isEmpty()) {
        for (Row* row : rows)
            row->show();
        if (baseFrame) {
            menu.setGeometry(baseFrame->toRect());
            baseFrame.reset();
        }
        return;
    }
    if (!baseFrame)
        baseFrame = QRectF(menu.geometry());
    const QRectF base = *baseFrame;
    int matching = 0;
    for (Row* row : rows) {
        const bool matches = menuTitleMatches(row->titleText(), text);
        row->setVisible(matches);
        matching += matches ? 1 : 0;
    }
    const QSizeF fitted = menu.calculateSelfSize(matching);
    const double newWidth = std::min(fitted.width(), base.width());
    const double newHeight = std::min(fitted.height(), base.height());
    menu.setGeometry(QRect(menu.x(), static_cast<int>(std::lround(base.y())), static_cast<int>(std::lround(newWidth)),
                           static_cast<int>(std::lround(newHeight))));
}
