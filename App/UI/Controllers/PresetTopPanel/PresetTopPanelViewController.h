#pragma once

#include "UI/Controllers/PresetTopPanel/PresetTopPanelPresenterWrapper.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class EngineView;
class OrvelButton;
class QLabel;

// The strip above the editor: the current preset's engine badge, name (or
// the placeholder), changed badge and slot label, undo and redo of pedal
// edits, SAVE and the dots button. Ctrl+S asks for the save-as sheet, Ctrl+Z
// undoes and Ctrl+Shift+Z redoes, wherever the focus is: as the menu's Save,
// Undo and Redo (whose keys they are, posted as notifications) or, without
// that menu, as keys the strip watches for.
class PresetTopPanelViewController : public QWidget,
                                     public PresetTopPanelAdapterDelegate,
                                     public PresetTopPanelControllerInput,
                                     public WindowScreen {
    Q_OBJECT
public:
    // Which history steps the undo and redo buttons offer, by raw value.
    enum class HistoryMask { none = 0, nextOnly = 1, both = 2, previousOnly = 3 };

    explicit PresetTopPanelViewController(QWidget* parent = nullptr);
    ~PresetTopPanelViewController() override;

    PresetTopPanelPresenterWrapper* presenter = nullptr;
    void setDelegate(PresetTopPanelViewControllerDelegate* delegate) { delegate_ = delegate; }
    // WindowScreen: SAVE asks the window for the save-as sheet.
    void placedInWindow(const WindowPlace& place) override { setDelegate(place.host); }

    void viewDidLoad();

    // ---- from the bridge
    void currentPresetUpdated(const QString& name, const QString& engine, std::optional<QColor> engineColor, int number,
                              int presetStorageSize, bool isChanged, int pedalType) override;
    void engineChanged(const QString& title, const QColor& color) override;
    void indexUpdated(int index, int pedalType) override;
    void showPresetIsChanged(bool changed) override;
    void setSaveButtonEnable(bool enabled) override;
    void updateHistoryButtons(int mask) override;
    void clearTopPreset() override;

    // The slot label of a slot index: bank and letter for the five large
    // models, two digits for the others; none for a negative index.
    static std::optional<QString> slotLabel(int index, int pedalType);

    void showSaveAs();
    bool isEnableSaveButton() const { return isEnableSaveButton_; }

    QLabel* presetNameLabel() const { return presetNameLabel_; }
    QLabel* placeholderText() const { return placeholderText_; }
    QLabel* labelNumberPreset() const { return labelNumberPreset_; }
    QWidget* changedBadge() const { return changedBadge_; }
    EngineView* engineView() const { return engineView_; }
    OrvelButton* buttonPreviousPreset() const { return buttonPrevious_; }
    OrvelButton* buttonNextPreset() const { return buttonNext_; }
    OrvelButton* buttonSave() const { return buttonSave_; }
    OrvelButton* buttonDots() const { return buttonDots_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setEngineLabel(const QString& title, const QColor& color);
    void updateSaveButton(bool enabled);
    bool keyDown(int scanCode, int key, Qt::KeyboardModifiers modifiers);

    PresetTopPanelViewControllerDelegate* delegate_ = nullptr;
    PresetTopPanelAdapter* adapter_ = nullptr;
    EngineView* engineView_ = nullptr;
    QLabel* presetNameLabel_ = nullptr;
    QLabel* placeholderText_ = nullptr;
    QWidget* changedBadge_ = nullptr;
    QLabel* labelNumberPreset_ = nullptr;
    OrvelButton* buttonPrevious_ = nullptr;
    OrvelButton* buttonNext_ = nullptr;
    OrvelButton* buttonSave_ = nullptr;
    OrvelButton* buttonDots_ = nullptr;
    QString presetName_;
    bool isEnableSaveButton_ = true;
    int mNumberCurrentPreset_ = -1;
    bool watchingKeys_ = false;
    bool loaded_ = false;
};
