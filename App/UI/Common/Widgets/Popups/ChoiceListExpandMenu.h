#pragma once

#include "UI/Common/Widgets/Popups/ChoiceListChoice.h"
#include "UI/Common/Widgets/Popups/OrvelHoverMenuView.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class EditorChoiceMenuItem;
class OrvelImageView;
class QScrollArea;
class QVBoxLayout;

class ChoiceListExpandMenuDelegate {
public:
    virtual ~ChoiceListExpandMenuDelegate() = default;
    // The chosen row's position in display order, from 0.
    virtual void newValueSelected(int position, PopupWindowView* popup) = 0;
};

// A popup list of choices that opens at a field and closes at the first
// choice clicked: per row an optional left view, the title and a check mark
// on the selected positions. Rows follow ascending key order and are known by
// position. Built completely on creation, for one opening. Main thread.
class ChoiceListExpandMenu : public PopupWindowView, public OrvelHoverMenuViewDelegate, public AccessibleControl {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::PopupMenu; }

    using Choice = ChoiceListChoice;
    using Choices = std::map<int, Choice>;

    ChoiceListExpandMenu(double minWidth, Choices choices, std::set<int> selectedValue, bool hasLeftView = false,
                         QWidget* parent = nullptr);
    ~ChoiceListExpandMenu() override;

    void setDelegate(ChoiceListExpandMenuDelegate* delegate) { delegate_.set(delegate); }
    ChoiceListExpandMenuDelegate* delegate() const { return delegate_.get(); }

    static std::optional<int> positionOfKey(const Choices& choices, int key);
    static std::optional<int> keyAtPosition(const Choices& choices, int position);

    // Opens with the point raised by one row height (y growing upward).
    void showMenu(QPointF point, QWidget* container = nullptr, bool limitToPoint = false) override;
    using PopupWindowView::showMenu;

    // Shows only the rows whose title contains `text` (case ignored) and fits
    // the menu to them, its top edge kept; the empty text restores the frame.
    void filterChoicesByText(const QString& text);

    void itemDidClicked() override;
    void choicedNewValue(EditorChoiceMenuItem* row);

    virtual QSizeF calculateSelfSize(int count) const;
    double calculateHeightContent(int count) const;

    const std::vector<EditorChoiceMenuItem*>& rows() const { return rows_; }

    static constexpr double smallOffset = 4;
    static constexpr double heightRow = 32;

    static QColor hoverColor();
    static QColor defaultTitleColor();
    static QColor hoverenTitleColor();

protected:
    // Stores the arguments without building: a subclass builds in its own
    // constructor through `construct`, so that its overrides take part.
    struct DeferBuild {};
    ChoiceListExpandMenu(DeferBuild, double minWidth, Choices choices, std::set<int> selectedValue, bool hasLeftView,
                         QWidget* parent);
    void construct();

    virtual void initialBuildRows();
    // Builds the rows under `anchorTop`, the top of the list area.
    void buildRows(double anchorTop);
    void correctFrameAfterBuiling();

    double minWidthRow = 0;

private:
    std::vector<EditorChoiceMenuItem*> createRows(const Choices& choices);
    void addRows(const std::vector<EditorChoiceMenuItem*>& rows, double anchorTop);

    WeakDelegate<ChoiceListExpandMenuDelegate> delegate_;
    std::optional<QRectF> baseFrameBeforTextFilter;
    static constexpr double offsetBounds = 4;
    static constexpr double defaultOffset = 8;
    QSize imageIconSize{24, 24};
    QIcon doneIcon;
    Choices choices;
    double maxWidthRow = 0;
    std::set<int> selectedValue;
    std::vector<EditorChoiceMenuItem*> rows_;
    bool hasLeftView = false;
    QScrollArea* listArea = nullptr;
    QVBoxLayout* stack = nullptr;
};
