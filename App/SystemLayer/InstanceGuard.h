#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// Tells whether another copy of the application runs, and brings it forward.
// The first copy holds the lock file "orvel.lock" in the user's runtime folder
// ($XDG_RUNTIME_DIR) and listens beside it on a local socket that only this
// user can reach; a later copy finds the lock held by a live process and can
// send the first one the message "activate". A lock left by a process that is
// gone is taken over. Main thread.
class InstanceGuard : public QObject {
    Q_OBJECT
public:
    static inline const QString lockFileName = QStringLiteral("orvel.lock");
    static inline const QString socketFileName = QStringLiteral("orvel.socket");
    static inline const QByteArray activateMessage = QByteArrayLiteral("activate");

    // Why the application must not start.
    enum class Refusal { none, anotherInstanceIsRunning, updaterIsRunning };

    // In the user's runtime folder.
    explicit InstanceGuard(QObject* parent = nullptr);
    InstanceGuard(const QString& folder, QObject* parent);
    ~InstanceGuard() override;

    // The copies of the application running, this one included: 1 when this
    // copy holds the lock (taken on the first call and kept), 2 when a live
    // process holds it. A folder where no lock can be made counts as 1.
    int countOwnCopies();
    // The copies of the maker's updater application; there is none on this
    // system, so 0 unless a counter is set.
    int countUpdaterCopies() const;
    void setUpdaterCounter(std::function<int()> counter);

    // Another copy runs (more than one copy counted), else the updater runs
    // (exactly one counted), else none.
    Refusal refusal();

    // Sends "activate" to the copy that holds the lock; false when this copy
    // holds it or the other cannot be reached within `timeoutMs`.
    bool activateOtherCopy(int timeoutMs = 3000);

    QString lockFilePath() const;
    QString socketPath() const;

Q_SIGNALS:
    // Another copy asked this one to come forward.
    void activationRequested();

private:
    void listen();
    void acceptConnections();
    void handleConnection(QLocalSocket* connection);

    QString folder;
    QLockFile lock;
    QLocalServer* server = nullptr;
    std::function<int()> updaterCounter;
};
