#pragma once

#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class OrvelButton;
class OrvelImageView;
class OrvelTextField;
class QSequentialAnimationGroup;

// The optional left view of a popup row: an image view, which follows the
// row's title colours, or any other view, which keeps its own.
class IconViewContainer {
public:
    enum class ViewType { image = 0, view = 1 };

    explicit IconViewContainer(OrvelImageView* imageView);
    explicit IconViewContainer(QWidget* view);

    ViewType viewType() const { return type; }
    OrvelImageView* getImageView() const;
    // The image view, else the view, else a new empty view on every call.
    QWidget* getContent() const;

private:
    ViewType type;
    QPointer<OrvelImageView> imageView;
    QPointer<QWidget> view;
};

class OrvelContextMenu;

// The menu that holds a row.
class OrvelHoverMenuViewDelegate {
public:
    virtual ~OrvelHoverMenuViewDelegate() = default;
    // A row was clicked; it blinks next.
    virtual void itemDidClicked() = 0;
    virtual void openSubmenu(OrvelContextMenu* submenu, QPointF at);
};

// The base of every clickable row of the popups: while the pointer is over it
// a rounded highlight shows in its selecting colour and its title and image
// take the entered colour. A click on its button tells the delegate, blinks
// the highlight (0.1 s out, 0.1 s back), asks the popup registry to close the
// open popup, then sends the row's action. The menu builds and places the
// title, left view and button; the row only recolours them. A screen reader
// finds it as a menu item named by its title (or its accessibleName), which
// it can press; an inactive row as an unavailable one.
class OrvelHoverMenuView : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    using Action = std::function<void(OrvelHoverMenuView* row)>;

    OrvelHoverMenuView(OrvelTextField* titleLabel, std::shared_ptr<IconViewContainer> leftView, OrvelButton* button,
                       std::optional<QColor> titleColorMouseExited, std::optional<QColor> titleColorMouseEntered,
                       std::optional<QColor> selectingColor, QWidget* parent = nullptr);

    void setDelegate(OrvelHoverMenuViewDelegate* delegate) { delegate_.set(delegate); }
    OrvelHoverMenuViewDelegate* delegate() const { return delegate_.get(); }
    // The receiver of the row's action; nothing is sent once it is gone.
    QPointer<QObject> target;
    Action selector;
    // Whether the row reacts to the pointer and to clicks.
    bool isActive = true;

    QColor titleColorMouseExited;
    QColor titleColorMouseEntered;
    std::optional<QColor> selectingColor;
    QWidget* selectedAreaView() const;
    OrvelTextField* titleLabel() const { return title; }
    // The text of its title.
    virtual QString titleText() const;
    std::shared_ptr<IconViewContainer> leftView() const { return left; }
    OrvelButton* button() const { return button_; }

    // The action of the row's button.
    void buttonPressed();
    // The blink; `completion` runs when it has ended.
    void animatedSelectedView(std::function<void()> completion);
    // Whether a blink is running.
    bool isBlinking() const { return blink != nullptr; }

    // A title label for a row: one line, not selectable, regular 14 points,
    // spaced 0.7; in `color` when active, else in the disabled text colour.
    // Made in `parent` from the start, the label is laid out once, in the
    // font it keeps.
    static OrvelTextField* createTitleMenu(const QString& text, const QColor& color, bool isActive,
                                           QWidget* parent = nullptr);

    virtual void mouseEntered();
    virtual void mouseExited();

    QAccessible::Role accessibleRole() const override { return QAccessible::MenuItem; }
    QString accessibleText() const override { return titleText(); }
    void addAccessibleStates(QAccessible::State& state) const override;
    QStringList accessibleActions() const override;
    void doAccessibleAction(const QString& action) override;

    // For a row made before its parts, which it holds as its own children.
    void setParts(OrvelTextField* titleLabel, std::shared_ptr<IconViewContainer> leftView, OrvelButton* button);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Shows the hover state that matches where the pointer is now.
    void createTrackingArea();

private:
    void commonInit();
    void addSelectingView();

    WeakDelegate<OrvelHoverMenuViewDelegate> delegate_;
    QWidget* selectedArea = nullptr;
    OrvelTextField* title = nullptr;
    std::shared_ptr<IconViewContainer> left;
    OrvelButton* button_ = nullptr;
    QSequentialAnimationGroup* blink = nullptr;
};

// A popup's keys on one of its rows: lit as under the pointer, or put out;
// chosen as by a click.
void lightMenuRow(QWidget* row, bool lit);
void chooseMenuRow(QWidget* row);

// Gives a title label its text colour.
void setTitleColor(OrvelTextField* label, const QColor& color);
QColor titleColor(const OrvelTextField* label);
// The width a title label needs for its text on one line.
double fittedTitleWidth(const OrvelTextField* label);
