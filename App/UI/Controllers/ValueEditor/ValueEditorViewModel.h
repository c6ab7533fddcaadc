#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ValueEditorViewModelCore;

// The value editor core as the popup sees it. The core is held by plain
// pointer and never deleted: its creator keeps it alive longer than this.
class ValueEditorViewModel : public QObject {
    Q_OBJECT
public:
    explicit ValueEditorViewModel(ValueEditorViewModelCore* core, QObject* parent = nullptr);

    ValueEditorViewModelCore* coreVM() const { return core_; }
    void setCoreVM(ValueEditorViewModelCore* core) { core_ = core; }

    int fidpid() const;
    QString getText() const;
    QString getUnits() const;
    void setValue(const QString& text);
    void apply(const QString& text);
    // The core edits a time of its pedal's time table.
    bool timeFormatSupported() const;
    int selectedTimeSwitch() const;
    bool showTimeSwitcher() const;
    QStringList getTimeSwitchList() const { return {}; }
    void setTimeSwitcher(int) {}

    // Called by the popup, with no value, once a typed value was handed over.
    std::function<void()> valueUpdated;
    // Kept for the screens that listen; nothing calls them.
    std::function<void(QString)> valueTextUpdated;
    std::function<void(int)> timeSwitcherUpdated;

private:
    ValueEditorViewModelCore* core_;
};
