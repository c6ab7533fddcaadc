#pragma once

#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QWidget>

#include <memory>

// The plain container of an editor layout: it draws its node's background
// and follows its node's visibility and enabled state (0.4 opaque while
// disabled, the node's opacity once enabled again). Its children are laid out
// by their nodes' constraints.
class View : public QWidget, public EditorNodeView {
    Q_OBJECT
public:
    explicit View(QWidget* parent = nullptr);

    void setup(const std::shared_ptr<UIEditorView>& model) override;
};
