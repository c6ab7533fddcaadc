#pragma once

#include "UI/Common/Models/UIPedalType.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetCellModel.h"
#include "UI/Common/Models/UINode.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The kind of a save destination.
enum class DestinationFieldType : int {
    libraryPreset = 0,
    libraryFolder = 1,
    libraryPedal = 2,
    pedalPreset = 3,
    zeroCase = 4, // nothing a preset can be saved into
};
std::optional<DestinationFieldType> makeDestinationFieldType(int rawValue);

// One save request, shared by the model, the adapter and the sheet.
class SaveInfo {
public:
    SaveInfo(UISource where, QString saveName) : name(std::move(saveName)), source(where) {}

    QString name;
    UISource source;
    // The chosen row of the storage's list; -1 none.
    int selectIndex = -1;
    DestinationFieldType destinationType = DestinationFieldType::zeroCase;
};
using SaveInfoPtr = std::shared_ptr<SaveInfo>;

// The rows and the request of one sheet.
struct SaveAsUIModel {
    std::vector<std::shared_ptr<UINode>> libraryModel;
    std::vector<PedalPresetCellModelPtr> deviceModel;
    SaveInfoPtr saveInfo = std::make_shared<SaveInfo>(UISource::undefined, QString());
};

// Where the current preset was when the sheet opened.
struct OriginalPresetInfo {
    int index = -1;
    UISource source = UISource::undefined;
};
