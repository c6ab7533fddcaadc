#pragma once

#include "UI/Common/Widgets/Popups/OrvelHoverMenuView.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QScrollArea;
class QVBoxLayout;

class DropDownMenuDelegate {
public:
    virtual ~DropDownMenuDelegate() = default;
    // The chosen row's position in display order, from 0.
    virtual void newValueSelected(int position, PopupWindowView* popup) = 0;
};

// One row of the drop-down menu: the position it reports and the choice it shows.
class EditorDropDownMenuItem;

// A drop-down row's title: one line of text, drawn where and as a row title
// field draws it (regular 14 points, spaced 0.7), in the colour it is given.
// A painted text rather than a field: a long list makes one per row.
class MenuTitleView : public QWidget {
public:
    MenuTitleView(const QString& text, const QColor& color, QWidget* parent);

    const QString& text() const { return text_; }
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    // The width it needs for its text on one line, as a title field measures it.
    double fittedWidth() const;
    // A title field's height.
    static int fieldHeight();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor color_;
};

// The drop-down list of the editor's list controls: one row per choice in
// ascending key order, the rows given by position highlighted, inactive
// choices dimmed; a click on a row reports its position and closes the list.
// It opens with the keys on the first row given by position: the arrows move
// over the rows shown that can be chosen, Return or Space chooses, Escape or
// Tab closes. Built completely on creation, for one opening. Main thread.
class DropDownMenu : public PopupWindowView, public OrvelHoverMenuViewDelegate {
    Q_OBJECT
public:
    struct Choice {
        QString title;
        bool isActive = true;
        std::shared_ptr<IconViewContainer> leftView;
    };
    using Choices = std::map<int, Choice>;

    DropDownMenu(double minWidth, Choices choices, bool isCapitalisationEnabled = true,
                 std::set<int> selectedValue = {}, bool hasLeftView = false, QWidget* parent = nullptr);
    ~DropDownMenu() override;

    void setDelegate(DropDownMenuDelegate* delegate) { delegate_.set(delegate); }
    DropDownMenuDelegate* delegate() const { return delegate_.get(); }
    static constexpr double smallOffset = 1;
    // Read while the rows are built, at creation only.
    bool isCapitalisationEnabled = true;

    // The position of `key` in display order; none for a key not among them.
    static std::optional<int> positionOfKey(const Choices& choices, int key);
    static std::optional<int> keyAtPosition(const Choices& choices, int position);

    void showMenu(QPointF point, QWidget* container = nullptr, bool limitToPoint = false) override;
    using PopupWindowView::showMenu;

    // Shows only the rows whose title contains `text` (case ignored) and fits
    // the menu to them, its top edge kept; the empty text restores the frame.
    void filterChoicesByText(const QString& text);

    void itemDidClicked() override;
    void choicedNewValue(EditorDropDownMenuItem* row);

    // The active rows the filter shows.
    std::vector<QWidget*> keyboardRows() const override;

    QSizeF calculateSelfSize(int count) const;
    double calculateHeightContent(int count) const;

    const std::vector<EditorDropDownMenuItem*>& rows() const { return rows_; }
    double heightRow() const { return heightRow_; }

    // The colours of the rows.
    static QColor hoverColor();
    static QColor defaultTitleColor();
    static QColor hoverenTitleColor();

protected:
    void revealRow(QWidget* row) override;
    void lightRow(QWidget* row, bool lit) override { lightMenuRow(row, lit); }
    void chooseRow(QWidget* row) override { chooseMenuRow(row); }

private:
    void initialBuildRows();
    void buildRows(double anchorTop);
    void correctFrameAfterBuiling();
    // The rows, made in `container`.
    std::vector<EditorDropDownMenuItem*> createRows(const Choices& choices, QWidget* container);
    void addListArea(double anchorTop);

    WeakDelegate<DropDownMenuDelegate> delegate_;
    std::optional<QRectF> baseFrameBeforTextFilter;
    double heightRow_ = 30;
    static constexpr double offsetBounds = 4;
    static constexpr double defaultOffset = 1;
    Choices choices;
    double maxWidthRow = 0;
    double minWidthRow = 0;
    std::set<int> selectedValue;
    std::vector<EditorDropDownMenuItem*> rows_;
    bool hasLeftView = false;
    QScrollArea* listArea = nullptr;
    QVBoxLayout* stack = nullptr;
};

class EditorDropDownMenuItem : public OrvelHoverMenuView {
    Q_OBJECT
public:
    EditorDropDownMenuItem(int value, DropDownMenu::Choice linkedChoice, OrvelTextField* titleLabel,
                           std::shared_ptr<IconViewContainer> leftView, OrvelButton* button,
                           std::optional<QColor> titleColorMouseExited, std::optional<QColor> titleColorMouseEntered,
                           std::optional<QColor> selectingColor, bool isActiveItem, QWidget* parent = nullptr);

    const DropDownMenu::Choice linkedChoice;
    // The row's position in display order.
    int value;
    bool isActiveItem;
    QColor doneIconColor;
    MenuTitleView* titleView() const { return titleView_; }
    void setTitleView(MenuTitleView* view) { titleView_ = view; }
    QString titleText() const override;
    void mouseEntered() override;
    void mouseExited() override;
    // Places the title, left view and button, which are the row's own
    // children, on every resize.
    std::function<void(QWidget& row)> layoutParts;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    MenuTitleView* titleView_ = nullptr;
};
