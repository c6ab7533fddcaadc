#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HighlightingView;
class QLineEdit;
class RoundedCornersView;
class SuggestionsWindow;

// A suggestion: one of the keys below with its value.
using SuggestionEntry = QVariantMap;

inline const QString kSuggestionCategory = QStringLiteral("category");
inline const QString kSuggestionPedal = QStringLiteral("pedal");
inline const QString kSuggestionEffect = QStringLiteral("effect");
// Not an entry key: the key under which a row's hover area names its row.
inline const QString kTrackerKey = QStringLiteral("whichImageView");

// Runs the search bar's suggestions popup: a window of its own hung under the
// field at the field's width, one row per entry (category headers, effects,
// pedals), as many shown as fit above the bottom of its screen, one selected row moved by the pointer and by the Up and
// Down keys the field hands on. A choice is reported by sending the action; the popup closes on Return, on a press
// outside it, and when the field's window stops being active. Main thread.
class SuggestionsWindowController : public QObject {
    Q_OBJECT
public:
    SuggestionsWindowController();
    ~SuggestionsWindowController() override;

    // Sent with the controller on a choice and on every press while open.
    std::function<void(SuggestionsWindowController* sender)> action;
    // When set, nothing is sent once it is gone.
    void setTarget(QObject* target);

    // Opens the popup under `field`; only while it is closed.
    void begin(QLineEdit* field);
    void cancelSuggestions();
    void setSuggestions(std::vector<SuggestionEntry> suggestions);
    // The entry of the selected row; none when nothing is selected.
    std::optional<SuggestionEntry> selectedSuggestion() const;
    void userSetSelectedView(QWidget* view);

    void moveUp();
    void moveDown();
    void insertNewline();

    SuggestionsWindow* window() const { return window_; }
    RoundedCornersView* contentView() const { return content_; }
    bool isOpen() const;
    QWidget* selectedView() const { return selectedView_.data(); }
    const std::vector<SuggestionEntry>& suggestions() const { return suggestions_; }
    // The row views, in row order.
    std::vector<HighlightingView*> rowViews() const;
    QLineEdit* parentTextField() const { return parentTextField_.data(); }

    static constexpr int rowHeight = 28;
    static constexpr int headerHeight = 24;

    // Builds one bare row. Its parts (header text, pedal name, effect name,
    // pedal chip, engine chip, named so) become its direct children when an
    // entry first needs them: a row keeps the parts it has made.
    static HighlightingView* makeRowPrototype(int width, int height);
    // Places a row's parts for a row of that size.
    static void fitRowParts(HighlightingView& row, int width, int height);
    // Every row view made so far, shown or kept hidden for a later list.
    const std::vector<HighlightingView*>& rowPool() const { return pool_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutSuggestions();
    void fillRow(HighlightingView& row, const SuggestionEntry& entry) const;
    void sendAction();
    void setSelectedView(QWidget* view);
    void placeUnderField();
    // The row at a point of the content view; none between or outside rows.
    QWidget* rowAt(QPoint inContent) const;

    SuggestionsWindow* window_ = nullptr;
    RoundedCornersView* content_ = nullptr;
    QPointer<QObject> target_;
    bool hasTarget = false;
    QPointer<QLineEdit> parentTextField_;
    QPointer<QWidget> parentWindow_;
    std::vector<SuggestionEntry> suggestions_;
    struct Row {
        HighlightingView* view;
        SuggestionEntry entry;
    };
    std::vector<Row> rows_;
    std::vector<HighlightingView*> pool_;
    bool monitorInstalled = false;
    QMetaObject::Connection lostFocusObserver;
    QPointer<QWidget> selectedView_;
};
