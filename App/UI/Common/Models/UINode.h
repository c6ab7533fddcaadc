#pragma once

#include "UI/Common/Models/UIPedalType.h"
#include "UI/Common/Models/LibraryStructs.h"

#include <QColor>
#include <QIcon>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QAbstractItemView;
class QWidget;

// A row of the preset library's tables. Rows are shared objects: the lists,
// the cells and the selection hold the same row. Only the bridges fill them,
// right after making them; the panel only reads them.
class UINode {
public:
    virtual ~UINode() = default;

    virtual UINodeType nodeType() const = 0;
    // The row's cell, as the table makes it under the row's identifier
    // (unfilled); none when the table has no cell of that kind.
    QWidget* initPedalCell(QAbstractItemView* table) const;
    // Whether both rows stand for the same library node: deletion flag,
    // name (exactly; absent equals absent only), kind, order and model.
    bool isNodeEqual(const UINode& other) const;
    // The identifier the row's cell is registered under.
    virtual QString cellIdentifier() const = 0;

    // Position in the flat list the bridge handed over.
    std::int64_t order = 0;
    // The preset's number; -1 for every other row.
    std::int64_t number = -1;
    // Nesting level: 0 at the top, one more per folder above.
    std::int64_t levelNode = 0;
    UIPedalType pedalType = UIPedalType::undefined;
    // Absent while the node has no name.
    std::optional<QString> name;
    // The node lies in the recycle bin.
    bool isDeleted = false;
};

// The rows that open and fold: pedal folders, user folders, the bin, backups.
class UIFolderNodeProtocol {
public:
    virtual ~UIFolderNodeProtocol() = default;

    // Presets and backups beneath the row, as the library counts them.
    std::int64_t count = 0;
    bool isOpen = false;
    UIFolderType folderType = UIFolderType::namedFolder;
};

// A preset; also an effect suggestion of the search bar.
class UIPresetModel : public UINode {
public:
    UIPresetModel() = default;
    // An effect suggestion: its engine's full name, short title and colour.
    UIPresetModel(QString name, QString shortName, QColor engineColor)
        : color(engineColor), engine(std::move(shortName)), engineName(std::move(name))
    {
    }

    UINodeType nodeType() const override { return UINodeType::preset; }
    QString cellIdentifier() const override;

    // The engine's colour, its badge's background.
    QColor color = QColor(Qt::green);
    // The engine's short title, shown in its badge.
    QString engine = QStringLiteral("-");
    // The engine's full name.
    QString engineName;
    // The engine's number in its model's catalogue.
    int engineRawValue = 0;
};

// A folder made by the user.
class UIFolderModel : public UINode, public UIFolderNodeProtocol {
public:
    UINodeType nodeType() const override { return UINodeType::folder; }
    QString cellIdentifier() const override;
};

// The recycle bin: a folder of its own kind.
class UIBinModel : public UIFolderModel {
public:
    UINodeType nodeType() const override { return UINodeType::bin; }
};

// A pedal folder: the folder of one model; also a pedal suggestion.
class UIPedalModel : public UINode, public UIFolderNodeProtocol {
public:
    explicit UIPedalModel(UIPedalType type, std::optional<QIcon> logoImage = std::nullopt,
                          QColor pedalColor = QColor(Qt::transparent))
        : logo(std::move(logoImage)), color(pedalColor)
    {
        pedalType = type;
        folderType = UIFolderType::pedalFolder;
    }

    UINodeType nodeType() const override { return UINodeType::pedal; }
    QString cellIdentifier() const override;

    // The model's logo, when it has one.
    std::optional<QIcon> logo;
    // The model's logo colour, the row's background.
    QColor color;
    // Light text and chevron over the pedal colour.
    bool lightContent = false;
};

// A backup of a whole pedal (backups tab).
class UIBackupModel : public UINode, public UIFolderNodeProtocol {
public:
    UINodeType nodeType() const override { return UINodeType::backup; }
    QString cellIdentifier() const override;

    // What the user wrote about the backup.
    std::optional<QString> descriptionBackup;
    // Its date, as display text.
    QString date = QStringLiteral("-");
};

Q_DECLARE_METATYPE(std::shared_ptr<UINode>)

// The search categories the search bar reports.
enum class SearchCategory : int { NONE = 0, BY_NAME = 1, BY_PEDAL = 2, BY_EFFECT = 3 };

// The category with that number; none for any other number.
inline std::optional<SearchCategory> makeSearchCategory(int rawValue)
{
    if (rawValue >= 0 && rawValue <= 3)
        return static_cast<SearchCategory>(rawValue);
    return std::nullopt;
}

namespace LibraryStructs {

// Some row is deleted and none is not.
bool isContainsDeletedNodesOnly(const std::vector<std::shared_ptr<UINode>>& nodes);
// Some row is deleted and some is not.
bool isContainsDeletedAndNotDeletedNodes(const std::vector<std::shared_ptr<UINode>>& nodes);

} // namespace LibraryStructs
