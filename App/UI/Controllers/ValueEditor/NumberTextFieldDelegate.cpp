/*
 * Judges an edit by the characters it adds, found by comparing the field's new text with the last
 * text it held.
 */
#include "UI/Controllers/ValueEditor/NumberTextFieldDelegate.h"

#include <QLineEdit>

#include <algorithm>

void NumberTextFieldDelegate::attach(QLineEdit* field)
{
    accepted_ = field->text();
    // Keeps the baseline current, since validate() measures the next edit against it.
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
}

bool NumberTextFieldDelegate::shouldChangeText(const QString& replacement)
{
    static const QString allowed = QStringLiteral("0123456789./");
    return std::all_of(replacement.begin(), replacement.end(), [](QChar c) { return allowed.contains(c); });
}

QValidator::State NumberTextFieldDelegate::validate(QString& input, int&) const
{
    // What the edit put in: the new text without the part it shares with the
    // old at its start and at its end.
    const qsizetype oldLength = accepted_.size();
    const qsizetype newLength = input.size();
    qsizetype prefix = 0;
    while (prefix < oldLength && prefix < newLength && accepted_[prefix] == input[prefix])
        ++prefix;
    // The suffix may not overlap the prefix, or a repeated character would count twice: "11" to
    // "111" has prefix 2, suffix 0 and inserts "1". Likewise "120K" to "1250K" shares "12" and
    // "0K", so "5" alone is judged.
    qsizetype suffix = 0;
    while (suffix < oldLength - prefix && suffix < newLength - prefix &&
           accepted_[oldLength - 1 - suffix] == input[newLength - 1 - suffix])
        ++suffix;
    const QString inserted = input.mid(prefix, newLength - prefix - suffix);
    return shouldChangeText(inserted) ? Acceptable : Invalid;
}
