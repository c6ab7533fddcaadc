#pragma once

#include "UI/Controllers/SaveAs/SaveAsModels.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <optional>

// What the adapter asks of the bridge that owns it.
class SaveAsAdapterOwner {
public:
    virtual ~SaveAsAdapterOwner() = default;
    virtual void initialRequest() = 0;
    virtual void switchFolded(int row) = 0;
    virtual void openNode(int row) = 0;
    virtual void savePreset(const SaveInfo& info) = 0;
};

// What the save-as sheet hears from its adapter.
class SaveAsAdapterDelegate {
public:
    virtual ~SaveAsAdapterDelegate() = default;
    virtual void modelUpdateComplete() = 0;
    virtual void libraryModelUpdated() = 0;
    virtual void saveNameUpdate(const QString&) {}
    virtual void destinationTypeChanged(UISource, DestinationFieldType) {}
    virtual void storageChanged() = 0;
    virtual void updateSaveButtonState(bool enabled) = 0;
};

// The save-as sheet's state: the request being edited, the rows of both
// storages, the chosen row's kind and where the current preset was found.
// Main thread.
class SaveAsAdapter {
public:
    const std::map<int, QString> storageValues{{0, QStringLiteral("Library")}, {1, QStringLiteral("Pedal")}};

    // The bridge that owns this adapter; held weakly, through its object.
    void link(QObject* owner, SaveAsAdapterOwner* receiver);
    template <class Owner>
    void link(Owner* owner)
    {
        link(owner, owner);
    }
    // The owning bridge while its object lives; none otherwise.
    SaveAsAdapterOwner* owner() const;
    void setDelegate(SaveAsAdapterDelegate* delegate) { delegate_ = delegate; }
    SaveAsAdapterDelegate* delegate() const { return delegate_; }

    // ---- from the bridge
    void modelUpdated(const SaveInfoPtr& info, std::vector<std::shared_ptr<UINode>> libraryRows,
                      std::vector<PedalPresetCellModelPtr> pedalRows, int selectedIndex);
    void libraryModelUpdated(std::vector<std::shared_ptr<UINode>> libraryRows);

    // ---- from the sheet
    void startInitialRequest();
    SaveInfoPtr getSaveInfo() const { return model_.saveInfo; }
    const std::vector<std::shared_ptr<UINode>>& getLibraryModel() const { return model_.libraryModel; }
    const std::vector<PedalPresetCellModelPtr>& getPedalModel() const { return model_.deviceModel; }
    int getSelectIndex() const { return model_.saveInfo->selectIndex; }
    PedalPresetCellModelPtr getPedalSelectedModel() const;
    std::shared_ptr<UINode> getLibrarySelected() const;
    void setSelectedIndex(int index);
    void setSource(UISource source);
    std::optional<DestinationFieldType> getUpdatedDestinationFieldType() const { return updatedDestinationType_; }
    void clearUpdatedDestinationType() { updatedDestinationType_.reset(); }
    void doubleClick(int row);
    void save(const QString& name);

    OriginalPresetInfo originalPresetInfo() const { return originalPresetInfo_; }
    DestinationFieldType defineDestinationFieldType(int index, UISource source) const;

private:
    QPointer<QObject> owner_;
    SaveAsAdapterOwner* receiver_ = nullptr;
    SaveAsAdapterDelegate* delegate_ = nullptr;
    SaveAsUIModel model_;
    OriginalPresetInfo originalPresetInfo_;
    std::optional<DestinationFieldType> updatedDestinationType_;
};
