#pragma once

#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QWidget>

class OrvelButton;

// The editor's button that asks the main window for the impulse-response
// manager; it takes nothing from its node.
class IRButton : public QWidget, public EditorNodeView {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("IRButton"); }

    explicit IRButton(QWidget* parent = nullptr);

    // Gives the button its font; the node is not read.
    void setup(const std::shared_ptr<UIEditorView>& model) override;
    void btnPressed();

    OrvelButton* irButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
