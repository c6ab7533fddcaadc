#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <vector>

class QKeyEvent;
class QTimer;

// Keys typed while a name field is on its way, as a new folder's is: the
// menu row chosen blinks, the folder is made and shown, and its name field
// opens a moment later. From `hold` on, the keys meant for the window they
// are typed in, or for a popup over it, are kept (its shortcuts do not fire
// meanwhile), and the next name field to open takes them, in the order they
// came, as if typed into it; when none opens within the patience given, or
// the hold is ended first, they go to whatever then has the focus. Main
// thread.
class TypeAhead : public QObject {
    Q_OBJECT
public:
    static TypeAhead& shared();

    // Holds the keys typed in the active window (the one under its popup,
    // while a popup is active), or the focus's; in every window when there
    // is neither. The hold's number, for endHold.
    int hold(std::chrono::milliseconds patience = std::chrono::milliseconds(1500));
    // Ends hold `number` at once unless a later hold took over from it.
    void endHold(int number);
    // Ends any hold at once.
    void giveBack() { endHold(holds_); }
    // A name field has opened: it takes what is held, on the next turn.
    void release(QWidget* field);
    bool isHolding() const { return holding_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TypeAhead();
    void giveTo(QWidget* target);

    bool holding_ = false;
    int holds_ = 0;
    QPointer<QWidget> window_;
    bool everyWindow_ = false;
    std::vector<std::unique_ptr<QKeyEvent>> held_;
    QTimer* patience_ = nullptr;
};
