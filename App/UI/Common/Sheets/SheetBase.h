#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class SheetPresentation;

// What the sheets over the main window share. A sheet covers its container
// and keeps the presses and scrolls from what it covers; it paints the veil
// in the presentation's colour and holds its form in a box, a SheetPanel,
// centred across it at the sheet's top offset, lowered by the presentation's
// offset as it slides, and placed anew whenever the sheet is resized or the
// presentation moves. Tab and Backtab go round the sheet's focus ring. A
// sheet builds its form into contentContainer() and keeps its own keys,
// stages and flags. Main thread.
class SheetBase : public QWidget {
    Q_OBJECT
public:
    ~SheetBase() override;

    SheetPresentation* presentation() const { return presentation_; }
    QWidget* contentContainer() const { return content_; }

    // What the main window that holds a sheet calls: covers `container`,
    // takes the focus and slides in.
    virtual void showSelf(QWidget* container) = 0;
    // Slides out; `completion` runs once the sheet has.
    virtual void close(std::function<void()> completion) = 0;

protected:
    // `name` is the sheet's object name; its box is `contentWidth` wide.
    SheetBase(const QString& name, int contentWidth, QWidget* parent);

    // Covers `container`, shows itself above what is there and slides in.
    void present(QWidget* container);
    // Moves the box to where it stands now; it keeps its size.
    void placeContent();

    // The box's distance from the sheet's top once in place.
    virtual int contentTop() const = 0;
    // What Tab and Backtab go round, in this order: those the sheet shows
    // enabled. Empty: the focus moves as Qt orders it.
    virtual QList<QWidget*> focusRing() const { return {}; }
    // Lays the box out for the sheet's new size; by default it only places it.
    virtual void layoutContent() { placeContent(); }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    const int contentWidth_;
    SheetPresentation* presentation_ = nullptr;
    QWidget* content_ = nullptr;
};
