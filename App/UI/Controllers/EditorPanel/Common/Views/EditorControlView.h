#pragma once

#include "UI/Controllers/EditorPanel/Common/Views/AssignSelectView.h"
#include "UI/Common/Models/UIControlParameter.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QColor>
#include <QFont>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class OrvelTextField;
class ValueObserver;

class EditorControlViewDelegate {
public:
    virtual ~EditorControlViewDelegate() = default;
    // The cell's assignment ring was pressed; `id` is the cell's.
    virtual void controlAssignSelected(const QString& id) = 0;
};

// The sub-kinds of a control cell.
enum class ControlSubType : qint64 { first = 0, second = 1, third = 2 };
// The case with that raw value; none for anything but 0, 1 and 2.
std::optional<ControlSubType> makeControlSubType(qint64 rawValue);

// The base of an older editor control cell: one device parameter's
// identifier, title, current raw value, accent colour and expression data.
// It shows the title at the top in capitals, with a few long titles
// shortened, over `visibilityView`, the part a deriving cell fills and
// `setVisibility` hides; it shows no value and takes no input itself. It can
// lay the P1/P2 assignment ring over the whole cell and passes a press on it
// to its delegate with the cell's id. Main thread.
class EditorControlView : public QWidget, public AssignSelectViewDelegate {
    Q_OBJECT
public:
    using ValueMapper = std::function<QString(qint64)>;

    EditorControlView(QString id, QString title, qint64 currentValue, QColor activeColor,
                      std::shared_ptr<ExpressionParameterUI> expressionParameter, ValueMapper mapper = {},
                      QWidget* parent = nullptr);

    void setDelegate(EditorControlViewDelegate* delegate) { delegate_.set(delegate); }
    EditorControlViewDelegate* delegate() const { return delegate_.get(); }

    const QString& id() const { return id_; }
    void setId(QString id) { id_ = std::move(id); }
    // As given, not upper-cased.
    const QString& title() const { return title_; }
    qint64 currentValue() const { return currentValue_; }
    const QColor& activeColor() const { return activeColor_; }
    void setActiveColor(QColor color) { activeColor_ = std::move(color); }
    const std::shared_ptr<ExpressionParameterUI>& expressionParameter() const { return expressionParameter_; }
    void setExpressionParameter(std::shared_ptr<ExpressionParameterUI> expression)
    {
        expressionParameter_ = std::move(expression);
    }
    qint64 assignTag() const { return assignTag_; }
    void setAssignTag(qint64 tag) { assignTag_ = tag; }
    const ValueMapper& valueMapper() const { return valueMapper_; }
    const std::shared_ptr<ValueObserver>& valueObserver() const { return valueObserver_; }
    const QMap<QString, QString>& renameDict() const { return renameDict_; }
    // The ring while one is shown.
    AssignSelectView* assignView() const { return assignView_; }
    QWidget* visibilityView() const { return visibilityView_; }

    static QFont defaultTitleFont();
    static QFont defaultValueFont();
    static QFont activeValueFont();
    static QColor defaultTitleColor();
    static QColor defaultValueColor();

    // The title as the label shows it: upper-cased, then shortened when the
    // whole of it is one of renameDict's keys.
    QString displayedTitle() const;

    // Stores the value; the base shows nothing of it.
    virtual void updateCurrentValue(qint64 value) { currentValue_ = value; }
    virtual void updateName(const QString& title);
    virtual void updateAssignTagName() {}
    // Drops the value mapper and holds the observer.
    virtual void setValueObserver(std::shared_ptr<ValueObserver> valueObserver);
    virtual void setVisibility(bool isHiden);
    // Lays a new ring over the cell: number 1 for the P1 parameter's id, 2 for
    // P2's, 0 for any other. A ring already shown stays; only the new one is
    // held, so a caller showing it again removes the old one first.
    virtual void setupAssignState();
    // Takes the ring held off the cell; harmless without one.
    virtual void removeAssignView();
    virtual void setupTitleLabel();
    virtual void setTitleLabelTextColor(const QColor& color);
    virtual QWidget* getTitleLabelView() const;

    void assignViewSelected() override;

    QSize sizeHint() const override { return {80, 80}; }

private:
    void commonInit();
    std::optional<QString> renameFilter(const QString& upperCased) const;

    WeakDelegate<EditorControlViewDelegate> delegate_;
    QPointer<OrvelTextField> titleLabel_;
    QWidget* visibilityView_ = nullptr;
    QMap<QString, QString> renameDict_;
    QString id_;
    QString title_;
    qint64 currentValue_;
    QPointer<AssignSelectView> assignView_;
    std::optional<Pinning> assignPinning_;
    QColor activeColor_;
    std::shared_ptr<ExpressionParameterUI> expressionParameter_;
    qint64 assignTag_ = 0;
    ValueMapper valueMapper_;
    std::shared_ptr<ValueObserver> valueObserver_;
};
