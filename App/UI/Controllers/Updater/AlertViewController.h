#pragma once

#include "Controllers/Updater/UpdaterTexts.h"

#include <QWidget>

#include <functional>

class QLabel;
class SheetButton;
class SheetPanel;

// The updater's alert sheet, laid over the whole updater view: a heading, a
// message, a secondary line and up to two buttons, as the alert kind fixes
// them. A press runs its callback; the presenting view removes the sheet.
class AlertViewController : public QWidget {
    Q_OBJECT
public:
    explicit AlertViewController(QWidget* parent = nullptr);

    void setup(UpdaterUI::UpdaterAlertTypes kind, const QString& payload = {});

    // Run on a press of the close (confirming) or cancel button.
    std::function<void()> closeAction;
    std::function<void()> cancelAction;
    void close();
    void cancel();

    QLabel* alertTitle = nullptr;
    QLabel* alertDescription = nullptr;
    QLabel* explanation = nullptr;
    SheetButton* closeButton = nullptr;
    SheetButton* cancelButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    SheetPanel* panel_ = nullptr;
};
