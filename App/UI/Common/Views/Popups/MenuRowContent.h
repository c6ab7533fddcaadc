#pragma once

#include <QResizeEvent>
#include <QWidget>

#include <functional>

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
