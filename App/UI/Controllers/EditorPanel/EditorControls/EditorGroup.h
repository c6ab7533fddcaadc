#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class UIEditorGroup;
class UIEditorView;

// Declared beside the group view; nothing produces or reads it.
enum class UIEditorGroupType : int { first = 0, second = 1, third = 2 };
std::optional<UIEditorGroupType> makeUIEditorGroupType(int rawValue);

// The view of an editor group: one container per state, of which only the
// current state's is in the view tree, pinned to the group's edges. A state's
// container is made the first time the state is shown (a pedal's machines
// hold hundreds of controls, of which one machine's show) and then stays
// alive, its controls bound to their nodes.
class EditorGroup : public QWidget {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("EditorGroup"); }
    // Makes the container of a state from the wrapper of the state's root.
    using StateBuilder = std::function<QWidget*(const std::shared_ptr<UIEditorView>& root)>;

    explicit EditorGroup(QWidget* parent = nullptr);
    ~EditorGroup() override;

    // The containers made so far, by state name; the group owns them.
    void insertState(const QString& name, QWidget* container);
    const QMap<QString, QPointer<QWidget>>& states() const { return states_; }
    // Set before setupModel: what makes a state's container when it is first needed.
    void setStateBuilder(StateBuilder builder) { builder_ = std::move(builder); }
    // The names of the model's states, whether made yet or not.
    QStringList stateNames() const { return stateModels_.keys(); }
    // The container of a state of the model, made now if not yet; none for an
    // unknown state.
    QWidget* stateContainer(const QString& name);

    void setupModel(const std::shared_ptr<UIEditorGroup>& model);
    // Shows the container of that state; an unknown state leaves the group empty.
    void setState(const QString& index);

    QWidget* currentState() const { return currentState_; }

private:
    QMap<QString, QPointer<QWidget>> states_;
    QPointer<QWidget> currentState_;
    std::weak_ptr<UIEditorGroup> model_;
    QMap<QString, std::shared_ptr<UIEditorView>> stateModels_;
    StateBuilder builder_;
};
