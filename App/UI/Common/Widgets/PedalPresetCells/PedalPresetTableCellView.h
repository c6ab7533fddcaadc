#pragma once

#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Widgets/CustomOrvelTextView.h"
#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetCellModel.h"

#include <QWidget>

class EngineView;
class OrvelTextField;
class PedalPresetTableCellView;
class SpinningIndicator;

class PedalPresetTableCellViewDelegate {
public:
    virtual ~PedalPresetTableCellViewDelegate() = default;
    // The user renamed the slot the cell shows.
    virtual void nodeDidRename(PedalPresetTableCellView* cell, const QString& name) = 0;
};

// One pedal slot of the preset list: the slot label, the engine tag, the
// name (renamed in place), the favourite number, the changed mark, the
// active-slot bar, the selection and the read or write spinner. The table
// reuses it from row to row: setupCell rewrites all a record decides.
class PedalPresetTableCellView : public QWidget, public OrvelTextViewDelegate {
    Q_OBJECT
public:
    explicit PedalPresetTableCellView(QWidget* parent = nullptr);

    static constexpr int heightCell = 34;
    // Where an empty slot's "EMPTY" starts, and a named slot's name.
    static constexpr int emptyNameX = 30;
    static constexpr int nameX = 62;
    static constexpr double selectedAlpha = 0.1;
    static constexpr double emptyAlpha = 0.4;

    // The slot's label: bank and letter on the five large models, the
    // two-digit number on the others.
    static QString slotLabel(int presetNumber, int pedalType);
    // What a favourite badge's number means, for its tooltip and a screen reader.
    static QString favoriteDescription(int favoriteNumber);

    void setupCell(const PedalPresetCellModelPtr& model);
    void setupFavoritePreset(const UIPresetFavoriteSlot& slot);
    void setSelected(bool selected);
    void setActive(bool active);
    void setDragOver(bool dragOver);
    // Opens the slot's name for renaming in place; an empty slot starts with
    // "Preset " and its number.
    void makeTitleNameFirstResponder();

    void setDelegate(PedalPresetTableCellViewDelegate* delegate) { delegate_.set(delegate); }
    PedalPresetTableCellViewDelegate* delegate() const { return delegate_.get(); }
    const PedalPresetCellModelPtr& model() const { return _model; }

    // ---- OrvelTextViewDelegate
    void orvelTextViewDidChange(const QString& text) override;

    // ---- parts, read by the table and tests
    CustomOrvelTextView* nameTextView() const { return nameTextView_; }
    OrvelTextField* presetNumberLabel() const { return presetNumberLabel_; }
    OrvelTextField* favoriteNumberLabel() const { return favoriteNumberLabel_; }
    QWidget* favoriteNumberContainer() const { return favoriteNumberContainer_; }
    EngineView* engineView() const { return engineView_; }
    QWidget* changedView() const { return changedView_; }
    QWidget* selectedView() const { return selectedView_; }
    QWidget* selectorView() const { return selectorView_; }
    QWidget* leftSelectorView() const { return leftSelectorView_; }
    QWidget* readingLabel() const { return readingLabel_; }
    QWidget* writingLabel() const { return writingLabel_; }
    QWidget* defaultView() const { return defaultView_; }
    // The name's opacity: 0.4 for an empty slot.
    double nameOpacity() const { return nameOpacity_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    void showState(int state);

    PedalPresetCellModelPtr _model;
    WeakDelegate<PedalPresetTableCellViewDelegate> delegate_;
    double nameOpacity_ = 1;

    QWidget* favoriteNumberContainer_ = nullptr;
    OrvelTextField* favoriteNumberLabel_ = nullptr;
    OrvelTextField* presetNumberLabel_ = nullptr;
    CustomOrvelTextView* nameTextView_ = nullptr;
    EngineView* engineView_ = nullptr;
    QWidget* changedView_ = nullptr;
    QWidget* selectedView_ = nullptr;
    QWidget* selectorView_ = nullptr;
    QWidget* leftSelectorView_ = nullptr;
    QWidget* underLineView_ = nullptr;
    QWidget* readingLabel_ = nullptr;
    QWidget* writingLabel_ = nullptr;
    QWidget* defaultView_ = nullptr;
    SpinningIndicator* readingProgress_ = nullptr;
    SpinningIndicator* writingProgress_ = nullptr;
};

// The row after the last slot while the list is still loading: a spinner,
// and how far the read has come ("READING 120 / 300").
class PedalLoaderCellView : public QWidget {
    Q_OBJECT
public:
    explicit PedalLoaderCellView(QWidget* parent = nullptr);
    void setLoading(bool isLoading);
    // `read` slots of `total` are in; no count while the total is unknown.
    void setProgress(int read, int total);
    // In place of the count: why the read stopped short.
    void setFailure(const QString& text);
    static QString progressText(int read, int total);
    SpinningIndicator* spinner() const { return spinner_; }
    OrvelTextField* progressLabel() const { return progress_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    SpinningIndicator* spinner_;
    OrvelTextField* progress_;
    bool spinning_ = false;
};
