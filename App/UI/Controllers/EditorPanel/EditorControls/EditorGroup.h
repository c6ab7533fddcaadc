#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class UIEditorGroup;
class UIEditorView;

// Declared beside the group view; nothing produces or reads it.
enum class UIEditorGroupType : int { first = 0, second = 1, third = 2 };
std::optional<UIEditorGroupType> makeUIEditorGroupType(int rawValue);

// The view of an editor group: one ready-built container per state, of which
// only the current state's is in the view tree, pinned to the group's edges.
// The others stay alive, their controls bound to their nodes.
class EditorGroup : public QWidget {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("EditorGroup"); }

    explicit EditorGroup(QWidget* parent = nullptr);
    ~EditorGroup() override;

    // The containers by state name; the group owns them. Filled by the builder.
    void insertState(const QString& name, QWidget* container);
    const QMap<QString, QPointer<QWidget>>& states() const { return states_; }

    void setupModel(const std::shared_ptr<UIEditorGroup>& model);
    // Shows the container of that state; an unknown state leaves the group empty.
    void setState(const QString& index);

    QWidget* currentState() const { return currentState_; }

private:
    QMap<QString, QPointer<QWidget>> states_;
    QPointer<QWidget> currentState_;
    std::weak_ptr<UIEditorGroup> model_;
    QMap<QString, std::shared_ptr<UIEditorView>> stateModels_;
};
