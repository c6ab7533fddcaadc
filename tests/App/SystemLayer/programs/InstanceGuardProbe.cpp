// A copy of the application as far as the single-instance guard sees it, for
// tests that run two or more of them. Prints "copies N" first, then:
//   (no argument)  the copy holding the lock prints "listening", then
//                  "activated" each time it is asked to come forward, and ends
//                  when its standard input closes
//   --activate     asks the other copy to come forward: "sent" or "not sent"
//   --send TEXT    sends TEXT as a raw message and prints "closed" when the
//                  other copy ends the connection, "open" when it does not
#include "SystemLayer/InstanceGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Unlike the program's file name, as the application's own is.
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    InstanceGuard guard;
    const int copies = guard.countOwnCopies();
    std::printf("copies %d\n", copies);
    std::fflush(stdout);

    if (arguments.value(0) == QStringLiteral("--activate")) {
        say(guard.activateOtherCopy() ? "sent" : "not sent");
        return 0;
    }
    if (arguments.value(0) == QStringLiteral("--send")) {
        QLocalSocket socket;
        socket.connectToServer(guard.socketPath());
        if (!socket.waitForConnected(10000)) {
            say("not connected");
            return 1;
        }
        socket.write(arguments.value(1).toUtf8());
        socket.waitForBytesWritten(10000);
        say(socket.waitForDisconnected(10000) ? "closed" : "open");
        return 0;
    }
    if (copies != 1)
        return 0;

    QObject::connect(&guard, &InstanceGuard::activationRequested, [] { say("activated"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });
    say("listening");
    return QCoreApplication::exec();
}
