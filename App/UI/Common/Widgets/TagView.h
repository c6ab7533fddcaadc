#pragma once

#include "UI/Common/Widgets/Accessibility.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// One removable chip: holds a piece of content, shows a small close control
// at its right end while the pointer is over it, and reports a click on
// itself or on that control to its handler. Its place in its chip area is
// set by the area (`dynamicConstaintLeft`, `dynamicConstaintTop`).
class TagView : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit TagView(QWidget* parent = nullptr);
    ~TagView() override;

    // Called with the chip when it is clicked, close control included.
    std::function<void(TagView* tag)> removeTagHandler;
    // The chip's left and top edges in its area's content, as the area placed it.
    std::optional<double> dynamicConstaintLeft;
    std::optional<double> dynamicConstaintTop;

    // The width set for the chip; its frame's width until one is set.
    double prefferedWidth() const;
    void setPrefferedWidth(double width) { prefWidth = width; }

    // Adds `view` to the chip's content; placing it is the caller's task.
    void addSubviewToContent(QWidget* view);
    QWidget* content() const { return contentView; }
    // The close control while it is shown.
    QWidget* closeControl() const { return closeIconImageView.data(); }

    // The click action.
    void clickOnTag();

    // A screen reader presses the chip as a button; the popup names it.
    QAccessible::Role accessibleRole() const override { return QAccessible::PushButton; }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString& action) override
    {
        if (action == QAccessibleActionInterface::pressAction())
            clickOnTag();
    }

    static constexpr double closeSide = 14;
    static constexpr double closeRightGap = 4;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void commonInit();
    void addHoverCloseImage();
    void removeHoverCloseImage();

    QWidget* contentView = nullptr;
    std::optional<double> prefWidth;
    QPointer<QWidget> closeIconImageView;
    bool pressed = false;
};

// The kinds of chip the filter popup deals in. Chips are made only by
// `TagViewCollection::insertTag`.
struct TagFactory {
    enum class TagType { pedal, presetEngine, tag };
    static TagView* createTagView(TagType) { return nullptr; }
};
