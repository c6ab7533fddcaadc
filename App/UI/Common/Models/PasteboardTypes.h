#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class QMimeData;

// The drag formats of preset, folder and backup rows, shared by the two side
// panels and the central pedal panel. One drag is one QMimeData: each format
// holds one line per dragged row (integers in decimal, booleans "true" or
// "false"), and text/plain the rows' names, a line each.
namespace PasteboardTypes {

inline const QString pedalType = QStringLiteral("orvel.pedalType");
inline const QString tableViewIndex = QStringLiteral("orvel.tableViewIndex");
inline const QString isFolder = QStringLiteral("orvel.isFolder");
inline const QString isBackup = QStringLiteral("orvel.isBackup");
inline const QString selectionSize = QStringLiteral("orvel.selectionSize");
inline const QString fromLeftPanel = QStringLiteral("orvel.fromLeftPanel");
inline const QString plainText = QStringLiteral("text/plain");

// The five custom formats the pedal preset table and the central pedal panel
// take, and the library panel's (the same and fromLeftPanel).
QStringList pedalPanelTypes();
QStringList libraryPanelTypes();

// How many rows the drag stands for: the lines of its first custom format.
int itemCount(const QMimeData& data);
// The value of row `item` under `type`; none when the drag does not carry the
// type, has no such row, or the value is not of the reader's kind.
std::optional<std::int64_t> integer(const QMimeData& data, const QString& type, int item);
std::optional<bool> boolean(const QMimeData& data, const QString& type, int item);

} // namespace PasteboardTypes

// One dragged row as the drag carries it.
class PasteboardWriter {
public:
    // A pedal slot: not a folder, not a backup, not from the library panel.
    PasteboardWriter(std::int64_t pedalType, QString presetName, std::int64_t index, std::int64_t selectionSize);
    PasteboardWriter(std::int64_t pedalType, QString presetName, std::int64_t index, bool isFolder, bool isBackup,
                     std::int64_t selectionSize, bool fromLeftPanel);

    // The seven formats, in this order: pedalType, text/plain, tableViewIndex,
    // isFolder, isBackup, selectionSize, fromLeftPanel.
    static QStringList writableTypes();
    // The row's value for one format as the drag writes it; none for another format.
    std::optional<QString> pasteboardPropertyList(const QString& type) const;
    // The drag of these rows: every format, one line per row.
    static QMimeData* mimeData(const std::vector<PasteboardWriter>& rows);

    std::int64_t pedalType;
    QString presetName;
    std::int64_t index;
    bool isFolder = false;
    bool isBackup = false;
    std::int64_t selectionSize;
    bool fromLeftPanel = false;
};
