#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// Lets only digits, "." and "/" into a field, typed, pasted or dropped; taking
// text out is always allowed. The text the field already holds is never
// judged, so a shown value such as "120K" stays editable.
class NumberTextFieldDelegate : public QValidator {
    Q_OBJECT
public:
    explicit NumberTextFieldDelegate(QObject* parent = nullptr) : QValidator(parent) {}

    // Watches `field`'s text; call once before giving it as the field's validator.
    void attach(QLineEdit* field);

    // True for an empty replacement or one made only of "0123456789./".
    static bool shouldChangeText(const QString& replacement);

    State validate(QString& input, int& pos) const override;

private:
    QString accepted_;
};
