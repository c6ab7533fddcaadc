/*
 * Reads and writes the window frame, panel sizes and states, selected tabs and pedal style through
 * short-lived QSettings objects. The getters check the type of what they find, and the choices
 * their range too, since a value may come back as text or have been edited by hand. What does not
 * fit is answered with none, except that a panel state falls back to its default. Saving a panel
 * state is the one write that also posts a notification.
 */
#include "SystemLayer/AppSettings.h"

#include <QGuiApplication>
#include <QSettings>
#include <QVariantList>
#include <QWindow>

#include <cmath>

namespace AppSettings {

namespace {

// QSettings objects for the same store share their data within the process, so a value set through
// one temporary is seen by the next.
QSettings settings() { return QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")); }

// The stored integer, or none when absent or not an integer.
std::optional<int> storedInteger(const QString& key)
{
    const QVariant value = settings().value(key);
    if (!value.isValid())
        return std::nullopt;
    const auto type = value.metaType().id();
    // Other types are refused rather than rounded: a stored double of 1.5 gives none.
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
        type == QMetaType::ULongLong || type == QMetaType::Short) {
        bool ok = false;
        const int number = value.toInt(&ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    }
    if (type == QMetaType::QString) {
        // Read back from the settings file, where every value is text.
        bool ok = false;
        // Blanks around the number are dropped, so " 2 " gives 2, while "1.5", "two" and an empty
        // text fail to parse and give none.
        const int number = value.toString().trimmed().toInt(&ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    }
    return std::nullopt;
}

// A stored raw value of an enumeration, when it lies within [lowest, highest].
template <typename Enum>
std::optional<Enum> storedChoice(const QString& key, int lowest, int highest)
{
    const auto stored = storedInteger(key);
    // The range is checked before the cast, so a number without an enumerator does not get
    // through: with bounds 0 and 2, a stored 3 gives none. This needs bounds with no gap between
    // the enumerators.
    if (stored && *stored >= lowest && *stored <= highest)
        return static_cast<Enum>(*stored);
    return std::nullopt;
}

} // namespace

// These texts are also settings keys, so changing one loses sight of the state stored under it.
QString rawValue(PanelType panel)
{
    switch (panel) {
    case PanelType::left:
        return QStringLiteral("leftPanel");
    case PanelType::right:
        return QStringLiteral("rightPanel");
    case PanelType::bottom:
        return QStringLiteral("bottomPanel");
    case PanelType::undefined:
        break;
    }
    return QStringLiteral("undefined");
}

// Compares against rawValue, so the two directions cannot disagree. The match is case-sensitive;
// "undefined" gives PanelType::undefined, and unknown text gives none. A new panel has to be added
// to this list as well.
std::optional<PanelType> makePanelType(const QString& raw)
{
    for (auto panel : {PanelType::left, PanelType::right, PanelType::bottom, PanelType::undefined})
        if (rawValue(panel) == raw)
            return panel;
    return std::nullopt;
}

namespace Layout {

QString rawValue(LayoutKey key)
{
    switch (key) {
    case LayoutKey::leftPanelConstraint:
        return QStringLiteral("leftPanelConstraint");
    case LayoutKey::rightPanelConstraint:
        return QStringLiteral("rightPanelConstraint");
    case LayoutKey::bottomPanelConstraint:
        break;
    }
    return QStringLiteral("bottomPanelConstraint");
}

void saveAppFrame()
{
    // The geometry of a QWindow leaves out the border and title bar that the window manager adds.
    const auto windows = QGuiApplication::topLevelWindows();
    if (windows.isEmpty())
        return;
    saveAppFrame(QRectF(windows.first()->geometry()));
}

void saveAppFrame(const QRectF& frame)
{
    settings().setValue(appFrameKey, QVariantList{frame.x(), frame.y(), frame.width(), frame.height()});
}

std::optional<QRectF> getAppFrame()
{
    const QVariant value = settings().value(appFrameKey);
    if (!value.isValid())
        return std::nullopt;
    QVariantList numbers;
    // A list of numbers can come back as a list of strings once it has been through a text file,
    // so both forms are brought into one list before the checks.
    if (value.metaType().id() == QMetaType::QVariantList) {
        numbers = value.toList();
    } else if (value.metaType().id() == QMetaType::QStringList) {
        for (const auto& text : value.toStringList())
            numbers.append(text);
    } else {
        return std::nullopt;
    }
    if (numbers.size() != 4)
        return std::nullopt;
    double parts[4];
    for (int i = 0; i < 4; ++i) {
        const auto type = numbers[i].metaType().id();
        if (type != QMetaType::Double && type != QMetaType::Float && type != QMetaType::Int &&
            type != QMetaType::LongLong && type != QMetaType::QString)
            return std::nullopt;
        bool ok = false;
        parts[i] = numbers[i].toDouble(&ok);
        if (!ok || !std::isfinite(parts[i]))
            return std::nullopt;
    }
    return QRectF(parts[0], parts[1], parts[2], parts[3]);
}

// Kept in float precision, which getConstraint also reads with: 0.1 comes back as about
// 0.10000000149, so compare with a tolerance.
void saveConstraint(LayoutKey key, double value) { settings().setValue(rawValue(key), static_cast<float>(value)); }

std::optional<double> getConstraint(LayoutKey key)
{
    const QVariant value = settings().value(rawValue(key));
    if (!value.isValid())
        return std::nullopt;
    const auto type = value.metaType().id();
    if (type != QMetaType::Float && type != QMetaType::Double && type != QMetaType::Int &&
        type != QMetaType::LongLong && type != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const float number = type == QMetaType::QString ? value.toString().trimmed().toFloat(&ok) : value.toFloat(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<double>(number);
}

void savePanelState(PanelType panel, ResizableCustomViewState state)
{
    // Stored before the post, because handlers run inside it and may call getPanelState, which
    // then gives the new state.
    settings().setValue(AppSettings::rawValue(panel), static_cast<int>(state));
    AppNotificationCenter::defaultCenter().post(viewChangeState, {},
                                                {{NotificationUserInfoKeys::panelKey, QVariant::fromValue(panel)},
                                                 {NotificationUserInfoKeys::panelState, static_cast<int>(state)}});
}

ResizableCustomViewState getPanelState(PanelType panel)
{
    // A stored 2 gives fullScreen; a stored 3 lies outside the range and gives defaultState.
    return storedChoice<ResizableCustomViewState>(AppSettings::rawValue(panel), 0, 2)
        .value_or(ResizableCustomViewState::defaultState);
}

void removeLayoutKey(LayoutKey key) { settings().remove(rawValue(key)); }

void removePanelState(PanelType panel) { settings().remove(AppSettings::rawValue(panel)); }

void clearUserDefaults()
{
    // The selected tabs and the pedal style are not touched and keep their stored values.
    for (auto key : {LayoutKey::leftPanelConstraint, LayoutKey::rightPanelConstraint, LayoutKey::bottomPanelConstraint})
        removeLayoutKey(key);
    for (auto panel : {PanelType::left, PanelType::right, PanelType::bottom})
        removePanelState(panel);
    settings().remove(appFrameKey);
}

} // namespace Layout

namespace LeftPanel {
void saveSelectedTab(SelectedTab tab) { settings().setValue(selectedTabKey, static_cast<int>(tab)); }

// A stored 1 gives backups; a stored 2, or no entry, gives none, so the caller picks the tab to
// open with.
std::optional<SelectedTab> getSelectedTab() { return storedChoice<SelectedTab>(selectedTabKey, 0, 1); }
} // namespace LeftPanel

namespace RightPanel {
void saveSelectedTab(SelectedTab tab) { settings().setValue(selectedTabKey, static_cast<int>(tab)); }

std::optional<SelectedTab> getSelectedTab() { return storedChoice<SelectedTab>(selectedTabKey, 0, 1); }
} // namespace RightPanel

namespace centralPanel {
void savePedalPresentationStyle(PedalPresentationStyle style)
{
    settings().setValue(pedalPresentationStyle, static_cast<int>(style));
}

std::optional<PedalPresentationStyle> getPedalPresentationStyle()
{
    // The range starts at -1 because PedalPresentationStyle::none is a choice that can be stored,
    // distinct from the empty optional of an absent entry.
    return storedChoice<PedalPresentationStyle>(pedalPresentationStyle, -1, 1);
}
} // namespace centralPanel

} // namespace AppSettings
