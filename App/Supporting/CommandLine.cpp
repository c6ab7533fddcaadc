#include "Supporting/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace CommandLine {

namespace {

// The options the widget application takes itself, with and without a value;
// known here so that they are not refused, and left out of the help.
void addQtOptions(QCommandLineParser& parser)
{
    const char* withValue[] = {"platform",
                               "platformpluginpath",
                               "platformtheme",
                               "plugin",
                               "qwindowgeometry",
                               "qwindowicon",
                               "qwindowtitle",
                               "display",
                               "geometry",
                               "style",
                               "stylesheet",
                               "session",
                               "name",
                               "title",
                               "qmljsdebugger"};
    const char* flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    for (const char* name : withValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : flags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

bool isSetAndNotEmpty(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// True when the window has somewhere to go: Qt's -platform or -display
// option, or DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM set and not empty.
bool hasDisplay(bool platformOption, bool displayOption)
{
    return platformOption || displayOption || isSetAndNotEmpty("DISPLAY") || isSetAndNotEmpty("WAYLAND_DISPLAY") ||
           isSetAndNotEmpty("QT_QPA_PLATFORM");
}

} // namespace

void process(int argc, char** argv, const char* releaseDate)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    // Qt's options are written with one dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Manages the maker's programmable effects pedals over USB-MIDI."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    addQtOptions(parser);

    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(parser.errorText()));
        std::exit(1);
    }
    if (parser.isSet(version)) {
        std::printf("%s %s (%s)\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()), releaseDate);
        std::exit(0);
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // Without an application object the parser does not know the program's name.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QFileInfo(arguments.value(0)).fileName());
        std::fputs(qPrintable(text), stdout);
        std::exit(0);
    }
    // Without one the application object would abort the program.
    if (!hasDisplay(parser.isSet(QStringLiteral("platform")), parser.isSet(QStringLiteral("display")))) {
        std::fprintf(stderr,
                     "%s: needs a display to open its window, and none of DISPLAY, WAYLAND_DISPLAY and "
                     "QT_QPA_PLATFORM is set\n",
                     qPrintable(QCoreApplication::applicationName()));
        std::exit(1);
    }
}

} // namespace CommandLine
