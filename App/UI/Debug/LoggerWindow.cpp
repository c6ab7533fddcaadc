#include "UI/Debug/LoggerWindow.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Debug/LogTextView.h"

#include "Logger.h"

#include <QAction>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString fromUtf8(const std::string& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    return decoder.hasError() ? QString() : decoded;
}

} // namespace

LoggerWindow::LoggerWindow(QWidget* parent, LogTickSource* ticks) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("LoggerWindow"));
    setWindowTitle(tr("Log"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A screen reader finds it a frame named by its title.
    AccessibleControl::installFactories();
    resize(800, 500);

    // A view of its own rather than a text document: a document makes a
    // block, and lays it out, for every line a tick appends, which at
    // thousands of lines a second took longer than a frame.
    text_ = new LogTextView(maximumLines, maximumCharacters, this);
    text_->setObjectName(QStringLiteral("logText"));
    text_->setAccessibleName(windowTitle());
    text_->setFrameShape(QFrame::NoFrame);
    // DejaVu Sans Mono by its family (fonts-dejavu-core comes with the installation),
    // not the system's fixed font: that one is whatever the machine's font
    // configuration picks first, which need not be fixed-pitch at all.
    QFont mono(QStringLiteral("DejaVu Sans Mono"), 12);
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    text_->setFont(mono);
    QPalette colours = text_->palette();
    colours.setColor(QPalette::Base, OrvelColors::accent2());
    colours.setColor(QPalette::Text, OrvelColors::defaultTextColor());
    text_->setPalette(colours);
    text_->installEventFilter(this);

    copyButton_ = new QPushButton(QStringLiteral("COPY"), this);
    copyButton_->setObjectName(QStringLiteral("copyButton"));
    copyButton_->setAccessibleName(QStringLiteral("COPY"));
    // Return presses it while it has the focus, as in a dialog.
    copyButton_->setAutoDefault(true);
    copyButton_->setFont(OrvelFont::getFont(OrvelFontType::bold, 12));
    connect(copyButton_, &QPushButton::clicked, this, [this] { copy(); });
    // The filter buttons have no work yet: hidden, but named for the screen
    // reader that lists them all the same.
    processButton_ = new QPushButton(this);
    processButton_->setObjectName(QStringLiteral("processButton"));
    processButton_->setAccessibleName(QStringLiteral("PROCESS"));
    processButton_->hide();
    midiButton_ = new QPushButton(this);
    midiButton_->setObjectName(QStringLiteral("midiButton"));
    midiButton_->setAccessibleName(QStringLiteral("MIDI"));
    midiButton_->hide();

    auto* copyAction = new QAction(tr("Copy"), this);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copyAction, &QAction::triggered, this, [this] { copy(); });
    addAction(copyAction);

    const QString dropped = QStringLiteral("EARLIER LINES WERE DROPPED: THE LOG KEEPS ITS NEWEST %1 MB")
                                .arg(Util::Logger::byteCapacity / (1024 * 1024));
    droppedNote_ = new QLabel(dropped, this);
    droppedNote_->setObjectName(QStringLiteral("droppedNote"));
    droppedNote_->setAccessibleName(dropped);
    droppedNote_->setFont(OrvelFont::getFont(OrvelFontType::regular, 12));
    QPalette noteColours = droppedNote_->palette();
    noteColours.setColor(QPalette::WindowText, OrvelColors::placeholderTextColor());
    droppedNote_->setPalette(noteColours);
    droppedNote_->hide();
    connect(text_, &LogTextView::linesDropped, this, [this] { updateDroppedNote(); });

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->addWidget(droppedNote_);
    bar->addStretch(1);
    bar->addWidget(copyButton_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(text_, 1);
    column->addLayout(bar);

    // What the log let go before the window opened is not in it either;
    // later, the window's own text keeps what it read, within its limits.
    droppedBeforeOpening_ = Util::Logger::getInstance().droppedCount() > 0;
    const QString initial = fromUtf8(Util::Logger::getInstance().getAll());
    if (!initial.isEmpty())
        text_->setPlainText(initial);
    updateDroppedNote();

    if (ticks) {
        ticks->setParent(this);
        connect(ticks, &LogTickSource::tick, this, [this] { tick(); });
    } else {
        timer_ = new QTimer(this);
        timer_->setInterval(tickInterval);
        connect(timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_->start();
    }
}

void LoggerWindow::showWindow()
{
    show();
    raise();
    activateWindow();
}

void LoggerWindow::updateDroppedNote()
{
    if (droppedNote_->isHidden() && (droppedBeforeOpening_ || text_->droppedLines() > 0))
        droppedNote_->show();
}

void LoggerWindow::tick()
{
    const QString added = fromUtf8(Util::Logger::getInstance().getLast());
    if (added.isEmpty())
        return;
    // Only the new text goes in, the oldest lines going as the limit asks:
    // the cost of a tick does not grow with the log.
    text_->appendText(added);
}

void LoggerWindow::copy()
{
    // One change, to the whole text. Clearing the clipboard first told other
    // programs it was empty while the text was being built, and one that read
    // it then (as soon as it was told) got nothing.
    QGuiApplication::clipboard()->setText(text_->toPlainText());
}

bool LoggerWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The text view would copy only its selection.
    if (watched == text_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            if (event->type() == QEvent::KeyPress)
                copy();
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
