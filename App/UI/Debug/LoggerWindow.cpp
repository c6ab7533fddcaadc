#include "UI/Debug/LoggerWindow.h"

#include "UI/Common/OrvelColors.h"
#include "UI/Common/OrvelFont.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

LoggerWindow::LoggerWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("LoggerWindow"));
    setWindowTitle(tr("Log"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 480);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("logText"));
    text_->setReadOnly(true);
    text_->setAccessibleName(windowTitle());
    text_->setFrameShape(QFrame::NoFrame);
    text_->setFont(OrvelFont::getFont(OrvelFontType::regular, 12));
    QPalette colours = text_->palette();
    colours.setColor(QPalette::Base, OrvelColors::accent2());
    colours.setColor(QPalette::Text, OrvelColors::defaultTextColor());
    text_->setPalette(colours);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(text_);
}

void LoggerWindow::showWindow()
{
    show();
    raise();
    activateWindow();
}
