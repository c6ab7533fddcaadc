#pragma once

#include "UI/Common/Widgets/DetectClickOutside.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class OrvelTextField;
class OrvelTextView;
class QScrollBar;

class OrvelTextViewDelegate {
public:
    virtual ~OrvelTextViewDelegate() = default;
    // A rename ended with `text`, exactly as typed.
    virtual void orvelTextViewDidChange(const QString& text) = 0;
};

// A one-line label that turns into an edit box in the same place, so that
// the user can rename what it shows. Return (or keypad Enter), or a left or
// right press anywhere outside the edit box, ends the rename and reports the
// text; Escape cancels it. The edit box can hold names to the preset-name
// rule and to a length per pedal family. Main thread.
class CustomOrvelTextView : public QWidget, public DetectClickOutsideProtocol {
    Q_OBJECT
public:
    explicit CustomOrvelTextView(QWidget* parent = nullptr);
    ~CustomOrvelTextView() override;

    // Whether a blank result is reported; set by every `startRename`.
    bool isSupportEmptyName = true;
    // The preset-name rule on the edit box.
    bool needFilter = false;
    // Names of at most 16 characters.
    bool isKavrinth = false;
    // The stricter character rule, and names of at most 12 characters.
    bool isCendralJQ = false;
    // At most 10 characters where a limit applies.
    bool isFolder = false;
    bool disablePaste = false;
    // Compared with a blank result when blank names are allowed.
    std::optional<QString> previousName;

    void setDelegate(OrvelTextViewDelegate* delegate) { delegate_.set(delegate); }
    OrvelTextViewDelegate* delegate() const { return delegate_.get(); }

    OrvelTextField* textField() const { return label; }
    // The edit box, while a rename is open.
    OrvelTextView* textView() const { return editBox.data(); }

    // The window the editor works in; none: the application's main window.
    void setWindow(QWidget* window) { mWindow = window; }

    // Opens a rename; `textReplacement`, when given, replaces the name in the
    // edit box as it is, past the rule and the limit. A rename still open is
    // cancelled first.
    void startRename(bool isSupportEmptyName, const std::optional<QString>& textReplacement = std::nullopt);
    // Closes an open rename without reporting; harmless when none is open.
    void cancelRename();
    // Ends an open rename and reports it (Return, a press outside).
    void endRename();

    // The label's text, spaced 0.7.
    void setString(const QString& text);
    void setFont(const QFont& font);
    void setColor(const QColor& color);
    // Pins the editor to every edge of `view`.
    void fixInView(QWidget* view);

    // The most characters a name may have; none: no limit.
    std::optional<int> lengthLimit() const;

protected:
    QWidget* detectingView() override { return this; }

private:
    void commonInit();
    void addTextField();
    void addTextView();
    // Follows a list that scrolled under an open rename.
    void didScroll();
    // Hears the scrolling of every scroll area around the editor.
    void subscribeNotification();
    // Lays the edit box over the label (only its position with `onlyOrigin`);
    // in the main window, near its top or bottom edge, the keyboard focus is
    // taken from it.
    void updateFrameForTextView(bool onlyOrigin);
    void updateFrameForTextView(bool onlyOrigin, const QRect& frame);
    void textDidChange();
    QWidget* workingWindow() const;

    WeakDelegate<OrvelTextViewDelegate> delegate_;
    OrvelTextField* label = nullptr;
    QPointer<OrvelTextView> editBox;
    QPointer<QWidget> mWindow;
    QFont font_;
    bool settingText = false;
    QList<QPointer<QScrollBar>> heardScrollBars;
};
