#pragma once

#include "EventCenter/EventBus.h"

#include <QObject>
#include <QString>

#include <functional>

// Hands a pedal's request for a firmware update (event 200) to the main
// window: the pedal model's minimum firmware version as text, and an action
// that opens the updater for that pedal. The observer runs on the main thread.
class AlertController : public QObject {
    Q_OBJECT
public:
    // The model's minimum supported version and the version the pedal runs.
    using Observer =
        std::function<void(const QString& version, const QString& installed, std::function<void()> update)>;

    explicit AlertController(QObject* parent = nullptr);
    ~AlertController() override;

    // Observes event 200 on the application event bus; replaces an earlier observer.
    void registerObserver(Observer observer);
    // Stops observing every event.
    void removeObserver();
    void start() {}
    void stop() {}

private:
    DC::Events::Subscription subscription_;
};
