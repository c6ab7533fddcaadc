#pragma once

#include "UI/Common/Widgets/ChoiceField.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>

class EngineView;
class OrvelTextField;
class UIEngine;

class EngineControlViewDelegate {
public:
    virtual ~EngineControlViewDelegate() = default;
    // The user picked engine `value` in the row `id`.
    virtual void engineControlSelectValue(const QString& id, int value) = 0;
    // The row's choice field was clicked: the delegate may open a choice list
    // at `anchor` with `field` as its delegate.
    virtual void engineControlClicked(QWidget* anchor, const std::map<int, QString>& choices, int currentValue,
                                      ChoiceField* field) = 0;
};

// An engine selector row: the caption "ENGINE", the current engine's short
// name in the engine's colour, and a choice field listing the engines, left
// to right. Picks and clicks in the field reach the delegate with the row's
// id. Main thread.
class EngineControlView : public QWidget, public ChoiceFieldDelegate {
    Q_OBJECT
public:
    explicit EngineControlView(QWidget* parent = nullptr);

    void setDelegate(EngineControlViewDelegate* delegate) { delegate_.set(delegate); }
    EngineControlViewDelegate* delegate() const { return delegate_.get(); }

    static constexpr int choiceFieldWidth = 120;

    void setupControl(QString id, std::map<int, QString> choices);
    // Shows `value` in the field, "unknown" when it is not among the choices,
    // and `engine`'s short name whatever the value; the engine is held
    // weakly, as the caller's record.
    void update(int value, UIEngine* engine);

    const QString& id() const { return id_; }
    const std::map<int, QString>& choices() const { return choices_; }
    UIEngine* currentEngine() const { return currentEngine_; }

    OrvelTextField* titleLabel() const { return titleLabel_; }
    EngineView* engineView() const { return engineView_; }
    OrvelTextField* engineWordLabel() const;
    QWidget* contentView() const { return contentView_; }
    ChoiceField* choiceFieldView() const { return choiceFieldView_; }

    void choiceFieldSelectValue(int value) override;
    void choceFieldClicked(QWidget* anchor, const std::map<int, QString>& choices, int currentValue,
                           ChoiceField* field) override;

    QSize sizeHint() const override;

private:
    void commonInit();

    WeakDelegate<EngineControlViewDelegate> delegate_;
    QWidget* contentView_ = nullptr;
    OrvelTextField* titleLabel_ = nullptr;
    EngineView* engineView_ = nullptr;
    ChoiceField* choiceFieldView_ = nullptr;
    QString id_;
    std::map<int, QString> choices_;
    QPointer<UIEngine> currentEngine_;
};
