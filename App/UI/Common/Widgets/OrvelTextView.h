#pragma once

#include "UI/Common/Widgets/DetectClickOutside.h"

#include <QColor>
#include <QPlainTextEdit>

#include <functional>
#include <optional>

// The multi-line typing surface of the in-place rename editors. It can hold
// typed and pasted text to the characters allowed in preset names, and can
// refuse paste. Its letter spacing is applied when set, not again on typing.
class OrvelTextView : public QPlainTextEdit, public DetectClickOutsideProtocol {
    Q_OBJECT
public:
    explicit OrvelTextView(QWidget* parent = nullptr);

    // Every change of the text passes the preset-name rule.
    bool needFilter = false;
    // The rule of the Cendral JQ, with fewer characters.
    bool isCendralJQ = false;
    // Paste does nothing.
    bool disablePaste = false;
    // The colour of the text; none: white at 80 %.
    std::optional<QColor> textColor;
    // One line only: a line break or a tab is never entered.
    bool isOneLine = false;

    // The keys that are commands rather than text.
    enum class TextCommand { insertNewline, cancelOperation, insertTab };
    // Asked first when such a key is pressed; true when it handled the key.
    std::function<bool(TextCommand)> doCommandBySelector;

    float kernValue() const { return kern; }
    void setKernValue(float value) { addCharacterSpacing(value); }
    // Stores the spacing; with text, the whole text takes it with the view's
    // font and text colour.
    void addCharacterSpacing(float value);

    // The input rule for replacing the selection with `replacement` (none: a
    // change of attributes only). Under the preset-name rule every character
    // must pass as it is or upper-cased; a change that passes only upper-cased
    // is made here upper-cased, and the asked change refused.
    bool shouldChangeText(const std::optional<QString>& replacement);

    void setupClickOutside();
    // The view does nothing on an outside press.
    void detectClick() {}

protected:
    QWidget* detectingView() override { return this; }
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    float kern = 0;
};
