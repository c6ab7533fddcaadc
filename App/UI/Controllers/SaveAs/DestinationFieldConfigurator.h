#pragma once

#include "UI/Controllers/SaveAs/SaveAsModels.h"

#include <QPointer>
#include <QString>

#include <memory>

class OrvelImageView;
class OrvelTextField;
class QWidget;

// The one-line summary of where the save-as sheet saves: a pedal slot (slot
// label, engine badge, name), a library preset (badge, name), a library
// folder (icon, name, count), a pedal folder (logo, count on the pedal's
// colour) or the prompt to choose one. Built in code inside the sheet's
// destination area; what may be chosen is the adapter's to decide. Main
// thread.
class DestinationFieldConfigurator {
public:
    struct PedalPresetUIFields {
        QPointer<OrvelTextField> nameLabel, engineLabel, slotLabel;
    };
    struct LibraryPresetUIFields {
        QPointer<OrvelTextField> nameLabel, engineLabel;
    };
    struct LibraryFolderUIFields {
        QPointer<OrvelTextField> nameLabel, countLabel;
    };
    struct LibraryPedalUIFields {
        QPointer<OrvelImageView> logoImage;
        QPointer<OrvelTextField> countLabel;
    };

    static inline const QString zeroCaseText = QStringLiteral("Choose a location for save");
    static inline const char* wrongModelText = "Wrong model for configured destination field";

    explicit DestinationFieldConfigurator(QWidget* destinationView);

    // Clears the host and builds the views of `type`.
    void configureLayout(DestinationFieldType type);
    void updatePedalPresetUIValue(const PedalPresetCellModel& model);
    void updateLibraryUIValue(const std::shared_ptr<UINode>& node, DestinationFieldType destinationType);
    void updatePedalUIValue(const std::shared_ptr<UIPedalModel>& pedal);

    // The slot label of a pedal slot: bank and letter on the five large
    // models ("-" for a number no bank holds), at least two digits on the
    // others; negative numbers keep their sign.
    static QString slotLabel(int presetNumber, int pedalType);

    const PedalPresetUIFields& pedalPresetUI() const { return pedalPresetUI_; }
    const LibraryPresetUIFields& libraryPresetUI() const { return libraryPresetUI_; }
    const LibraryFolderUIFields& libraryFolderUI() const { return libraryFolderUI_; }
    const LibraryPedalUIFields& libraryPedalUI() const { return libraryPedalUI_; }

private:
    void setBackdrop(const QColor& color);

    PedalPresetUIFields pedalPresetUI_;
    LibraryPresetUIFields libraryPresetUI_;
    LibraryFolderUIFields libraryFolderUI_;
    LibraryPedalUIFields libraryPedalUI_;
    QPointer<QWidget> destinationView_;
};
