#pragma once

#include "Controllers/Updater/UpdaterTexts.h"

#include <QWidget>

class QLabel;

// A splash view with the updater's version text. Whoever shows it removes it.
class SplashScreenController : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreenController(QWidget* parent = nullptr);

    // A splash with "Updater V." and the version, unless the application
    // names both its version and build when the view loads.
    static SplashScreenController* createForVersion(const QString& version, QWidget* parent = nullptr);
    void setVersion(const QString& version);
    // Styles the view and shows the version text.
    void viewDidLoad();

    QString versionText() const;
    QLabel* versionLabel = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UpdaterUI::SplashVersion version_;
};
