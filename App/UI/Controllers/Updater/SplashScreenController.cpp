/*
 * Shows a plain background with one centred version line near the bottom. The version given to
 * createForVersion() or setVersion() is only stored; viewDidLoad() combines it with the
 * application's own version and build and puts the result in the label. The version therefore has
 * to be set before viewDidLoad() is called.
 */
#include "UI/Controllers/Updater/SplashScreenController.h"

#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Style/ColorSet.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#ifndef ORVEL_BUILD_NUMBER
#define ORVEL_BUILD_NUMBER ""
#endif

SplashScreenController::SplashScreenController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SplashScreen"));
    versionLabel = new QLabel(this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    versionLabel->setFont(OrvelFont::getFont(OrvelFontType::regular, 13));
    versionLabel->setAlignment(Qt::AlignCenter);
    QPalette palette = versionLabel->palette();
    palette.setColor(QPalette::WindowText, ColorSet::SecondaryText());
    versionLabel->setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(versionLabel);
    column->addSpacing(24);
    resize(480, 300);
}

// The caller still has to call viewDidLoad(); until then the label is empty.
SplashScreenController* SplashScreenController::createForVersion(const QString& version, QWidget* parent)
{
    auto* splash = new SplashScreenController(parent);
    splash->setVersion(version);
    return splash;
}

void SplashScreenController::setVersion(const QString& version) { version_.setVersion(version.toStdString()); }

void SplashScreenController::viewDidLoad()
{
    const QString shortVersion = QCoreApplication::applicationVersion();
    // The macro must expand to a string literal, as QStringLiteral takes nothing else.
    const QString build = QStringLiteral(ORVEL_BUILD_NUMBER);
    // An empty text is passed on as no value, so loaded() can tell a missing version or build from
    // a present one.
    std::optional<std::string> shortText;
    std::optional<std::string> buildText;
    if (!shortVersion.isEmpty())
        shortText = shortVersion.toStdString();
    if (!build.isEmpty())
        buildText = build.toStdString();
    version_.loaded(shortText, buildText);
    versionLabel->setText(versionText());
    update();
}

QString SplashScreenController::versionText() const { return QString::fromStdString(version_.version); }

void SplashScreenController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorSet::SplashBackground());
}
