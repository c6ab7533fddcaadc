#pragma once

#include "UI/Controllers/PedalHistory/TableViewFiles/Models/UIHistoryPedalModel.h"

#include <QFontMetrics>
#include <QStyledItemDelegate>

#include <functional>

// What one history row shows, worked out from its entry.
struct HistoryRowContent {
    bool clean = false;
    QString title;
    QString numberText;
    bool showNumber = false;
    bool showString = false;
    QString stringText;
    bool showDelta = false;
    QString startText;
    QString finalText;
    // "icon-arrow-green" or "icon-arrow-red" with a change shown.
    QString arrowName;
};

// Paints the rows of the history list: the kind icon, the name, the slot,
// the change (a value with a green or red arrow, decibels for "Level Trim",
// or a text), the marker of the entry the pedal stands at and the selection
// fill. The clean entry reads "CLEAN STATE". The row's age is its tooltip.
class HistoryTableRowView : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Which row carries the marker, and the rows' opacity.
    HistoryTableRowView(std::function<int()> activeRow, std::function<double()> opacity, QObject* parent = nullptr);

    static HistoryRowContent setupCell(const UIHistoryPedalModel& entry);
    // The entry's age for the tooltip, at `now`.
    static QString stringFromTimeInterval(const QDateTime& date, const QDateTime& now);
    // The marker: a tab 6 wide and 34 high pointed at mid-height.
    static QPainterPath markerPath();
    // `text` as drawn into `room` pixels: whole where its advance fits, else
    // cut at its end. Qt's eliding alone cuts some texts even in a room of
    // their own advance ("#0A" read "#...").
    static QString fittedText(const QFontMetrics& metrics, const QString& text, int room);

    static const QString cleanText;
    static constexpr double alphaSelectCoefficient = 0.1;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<int()> activeRow_;
    std::function<double()> opacity_;
};
