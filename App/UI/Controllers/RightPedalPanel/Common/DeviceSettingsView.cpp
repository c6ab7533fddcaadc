/*
 * Shows a pedal's settings as rows of label and value: a top stack with the ESN and, if there are
 * any, the display mode buttons, and two columns of equal width below it. update discards the rows
 * and builds new ones before it fills them, while the smaller update methods write into the rows
 * that exist. The field members, such as ch_ and update_, point into the current rows, so a
 * rebuild has to assign them again before they are used. isUpdateActive_ decides whether a click
 * on the UPDATE row reaches the delegate, and it changes together with the row's visibility.
 */
#include "UI/Controllers/RightPedalPanel/Common/DeviceSettingsView.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Style/ColorSet.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

const QString DeviceSettingsView::defaultValue = QStringLiteral("-");

namespace {

constexpr int kRowSpacing = 7;
constexpr int kColumnGap = 16;
constexpr double kKern = 0.6;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

void setTextColor(QLineEdit* field, const QColor& color)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, color);
    // A line edit paints its background with Base, so a transparent one lets the panel show
    // through.
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
}

// The row's label: bold 12, spaced, never compressed.
void styleLabel(OrvelTextField* label, const QString& title)
{
    label->setupAsStaticField();
    label->setFont(OrvelFont::getFont(OrvelFontType::bold, 12));
    label->setKernValue(static_cast<float>(kKern));
    label->setStringValue(title);
    // Measured with the label's font, so the font has to be set first. The 6 is spare room around
    // the text.
    label->setFixedWidth(QFontMetrics(label->font()).horizontalAdvance(title) + 6);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

void MiddleElidedField::setFullText(const QString& text)
{
    full_ = text;
    // A field kept whole must follow its text: one 80 wide sets a minimum of 84, and a longer one
    // pushes the neighbours further.
    if (keptWhole_)
        setMinimumWidth(QFontMetrics(font()).horizontalAdvance(full_) + 4);
    elide();
}

void MiddleElidedField::setKeptWhole(bool whole)
{
    keptWhole_ = whole;
    // Going back to 0 lets a layout squeeze the field again, and elide then cuts the text to fit.
    setMinimumWidth(whole ? QFontMetrics(font()).horizontalAdvance(full_) + 4 : 0);
    elide();
}

void MiddleElidedField::resizeEvent(QResizeEvent* event)
{
    OrvelTextField::resizeEvent(event);
    elide();
}

void MiddleElidedField::elide()
{
    // The same 4 as in the minimum width: a text 80 wide in a field of 84 has exactly the room it
    // needs.
    const int room = width() - 4;
    QString shown = full_;
    // The cut is made in the middle, so both ends of a long value stay readable. A field without a
    // real width yet keeps the full text.
    if (!keptWhole_ && room > 0 && QFontMetrics(font()).horizontalAdvance(full_) > room)
        shown = QFontMetrics(font()).elidedText(full_, Qt::ElideMiddle, room);
    // This runs on each resize, and most often the text stays the same, so it is set only when it
    // differs.
    if (text() != shown)
        setStringValue(shown);
    // A screen reader gets the full value even when the eye sees a cut one; the tool tip is needed
    // only in that case.
    setAccessibleName(full_);
    setToolTip(shown == full_ ? QString() : full_);
}

void UpdateRowView::doAccessibleAction(const QString& action)
{
    // Runs the same callback as a left press of the mouse, so both ways pass the check in
    // updateFirmwareClick.
    if (action == QAccessibleActionInterface::pressAction() && onClick)
        onClick();
}

void UpdateRowView::mousePressEvent(QMouseEvent* event)
{
    // Acts on the press and accepts it, so the parent does not get the event as well.
    if (event->button() == Qt::LeftButton && onClick) {
        onClick();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

DeviceSettingsView::DeviceSettingsView(QWidget* parent) : QWidget(parent) { commonInit(); }

void DeviceSettingsView::commonInit()
{
    setObjectName(QStringLiteral("deviceSettingsView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 16);
    outer->setSpacing(0);
    contentView_ = new QWidget(this);
    contentView_->setObjectName(QStringLiteral("contentView"));
    outer->addWidget(contentView_);
    contentLayout_ = new QGridLayout(contentView_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->setHorizontalSpacing(kColumnGap);
    contentLayout_->setVerticalSpacing(8);
    contentLayout_->setColumnStretch(0, 1);
    contentLayout_->setColumnStretch(1, 1);

    topStack_ = createStackView();
    topStack_->setObjectName(QStringLiteral("topStackView"));
    // Spans both grid columns; the two stacks of makeColumns go into the row below it.
    contentLayout_->addWidget(topStack_, 0, 0, 1, 2);
    esnTop_ = addField(QStringLiteral("ESN:"), topStack_);
    setTopConstraint(12);
    makeColumns();
    makeRows();
    // Must follow makeRows, as it writes through the value fields of all six rows without checking
    // them.
    setFieldsToDefaultValues();
}

QWidget* DeviceSettingsView::createStackView()
{
    auto* stack = new QWidget(contentView_);
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowSpacing);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return stack;
}

void DeviceSettingsView::makeColumns()
{
    for (QWidget* old : {leftStack_, rightStack_}) {
        if (old) {
            contentLayout_->removeWidget(old);
            old->hide();
            // Deletion waits for the event loop, because a rebuild can start from a click inside
            // these widgets, and the clicked one must outlive its handler. Hiding it and taking
            // away its parent remove it from view at once.
            old->deleteLater();
            old->setParent(nullptr);
        }
    }
    leftStack_ = createStackView();
    leftStack_->setObjectName(QStringLiteral("leftStackView"));
    rightStack_ = createStackView();
    rightStack_->setObjectName(QStringLiteral("rightStackView"));
    // Two columns of equal width whatever their texts ask for: the panel
    // gives the width, the values fit into it.
    for (QWidget* column : {leftStack_, rightStack_})
        column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    contentLayout_->addWidget(leftStack_, 1, 0, Qt::AlignTop);
    contentLayout_->addWidget(rightStack_, 1, 1, Qt::AlignTop);
}

void DeviceSettingsView::makeRows()
{
    ch_ = addField(QStringLiteral("CH:"), leftStack_);
    in_ = addField(QStringLiteral("IN:"), leftStack_);
    out_ = addField(QStringLiteral("OUT:"), leftStack_);
    firmware_ = addField(QStringLiteral("FIRMWARE:"), rightStack_);
    update_ = addField(QStringLiteral("UPDATE"), rightStack_, true);
    // The third row of the column is blank, its value never set: a row's room
    // with nothing in it, which a screen reader does not meet as two empty texts.
    auto* blank = new QWidget(rightStack_);
    blank->setObjectName(QStringLiteral("blankRow"));
    blank->setFixedHeight(15);
    rightStack_->layout()->addWidget(blank);
    // The versions are never cut: the FIRMWARE label gives way first.
    firmware_.valueField->setKeptWhole(true);
    update_.valueField->setKeptWhole(true);
    // styleLabel fixed the width, which set the minimum and the maximum alike. Clearing the
    // minimum lets the label shrink, while the maximum still holds it to its title's width.
    firmware_.keyField->setMinimumWidth(0);
    firmware_.keyField->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Narrowed, it shows its start.
    firmware_.keyField->setCursorPosition(0);
    // A rebuild starts from the flag of the last known state; update sets the opacity again once
    // it has stored the new one.
    setViewAlpha(update_.contentView, isUpdateActive_ ? 1 : 0);
}

FieldInfoObject DeviceSettingsView::addField(const QString& title, QWidget* stack, bool badge)
{
    FieldInfoObject field;
    QWidget* row = nullptr;
    // Only the badge row is clickable; the others are plain widgets that show a value.
    if (badge) {
        auto* clickable = new UpdateRowView(stack);
        clickable->onClick = [this] { updateFirmwareClick(); };
        clickable->setCursor(Qt::PointingHandCursor);
        row = clickable;
    } else {
        row = new QWidget(stack);
    }
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    field.keyField = new OrvelTextField(row);
    styleLabel(field.keyField, title);
    if (badge) {
        // The label on a yellow badge, 2 from the row's left.
        auto* holder = new QWidget(row);
        // This covers the face and the label inside it too, so a click on the badge lands on the
        // row, which handles it.
        holder->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* holderLayout = new QHBoxLayout(holder);
        holderLayout->setContentsMargins(2, 0, 0, 0);
        auto* face = new QWidget(holder);
        setIbBackgroundColor(face, OrvelColors::yellowAccent1());
        setIbCornerRadius(face, 2);
        auto* faceLayout = new QHBoxLayout(face);
        faceLayout->setContentsMargins(2, 1, 2, 1);
        field.keyField->setParent(face);
        setTextColor(field.keyField, OrvelColors::activePanelControl());
        faceLayout->addWidget(field.keyField);
        holderLayout->addWidget(face);
        layout->addWidget(holder, 0, Qt::AlignVCenter);
    } else {
        setTextColor(field.keyField, withAlpha(Qt::white, 0.4));
        layout->addWidget(field.keyField, 0, Qt::AlignVCenter);
    }

    field.valueField = new MiddleElidedField(row);
    field.valueField->setupAsStaticField();
    field.valueField->setFont(OrvelFont::getFont(OrvelFontType::bold, 12));
    field.valueField->setKernValue(static_cast<float>(kKern));
    field.valueField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Ignored, with no minimum and a stretch of 1, means that the value takes the width left over
    // and its length never widens the column. setKeptWhole later gives the version fields a
    // minimum of their own.
    field.valueField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    field.valueField->setMinimumWidth(0);
    setTextColor(field.valueField, badge ? OrvelColors::yellowAccent1() : withAlpha(Qt::white, 0.8));
    layout->addWidget(field.valueField, 1, Qt::AlignVCenter);

    field.contentView = row;
    row->setFixedHeight(15);
    // A hidden row keeps its height of 15, so the rows below it do not jump when the UPDATE row
    // comes and goes.
    QSizePolicy keepsRoom = row->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    row->setSizePolicy(keepsRoom);
    stack->layout()->addWidget(row);
    return field;
}

ButtonArrayInfoObject DeviceSettingsView::addButtonArrayField(const QString& title, const QStringList& names,
                                                              int selected, QWidget* stack)
{
    ButtonArrayInfoObject field;
    auto* row = new QWidget(stack);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    field.keyField = new OrvelTextField(row);
    styleLabel(field.keyField, title);
    setTextColor(field.keyField, withAlpha(Qt::white, 0.4));
    layout->addWidget(field.keyField, 0, Qt::AlignVCenter);
    layout->addStretch(1);

    auto* strip = new QWidget(row);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(2);
    for (int index = 0; index < names.size(); ++index) {
        auto* button = OrvelButton::createDefaultButton(strip);
        // The index in names is the mode's identity from here on: displayModeUpdateUI compares it,
        // and displayModePressed hands it to the delegate.
        button->setProperty("tag", index);
        button->setObjectName(QStringLiteral("displayMode_") + names[index]);
        button->setFont(OrvelFont::getFont(OrvelFontType::bold, 12));
        button->setStringValue(names[index]);
        button->setAccessibleName(names[index]);
        // 48 wide where the row has room, down to its title's width.
        button->setFixedHeight(14);
        button->setMaximumWidth(48);
        // A title 30 wide gives a minimum of 36, so the button can shrink from 48 to 36. A title
        // 50 wide would ask for 56, but the limit makes it 48, and the button then has that one
        // width.
        button->setMinimumWidth(std::min(48, QFontMetrics(button->font()).horizontalAdvance(names[index]) + 6));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setIbCornerRadius(button, 2);
        // If selected matches no index, no button is highlighted.
        styleModeButton(button, index == selected);
        connect(button, &QPushButton::clicked, this, [this, button] { displayModePressed(button); });
        stripLayout->addWidget(button);
        field.buttons.push_back(button);
    }
    layout->addWidget(strip, 0, Qt::AlignVCenter);
    field.selected = 0;
    field.contentView = row;
    row->setFixedHeight(15);
    QSizePolicy keepsRoom = row->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    row->setSizePolicy(keepsRoom);
    stack->layout()->addWidget(row);
    return field;
}

void DeviceSettingsView::styleModeButton(OrvelButton* button, bool selected)
{
    button->setContentTintColor(selected ? ColorSet::AccentText() : withAlpha(ColorSet::SecondaryText(), 0.4));
    // Unselected, the face is fully transparent, so only the dimmed title shows.
    setIbBackgroundColor(button, selected ? ColorSet::Accent() : withAlpha(Qt::white, 0));
    button->update();
}

void DeviceSettingsView::removeAllFields()
{
    for (QWidget* stack : {leftStack_, rightStack_, topStack_}) {
        if (!stack)
            continue;
        // takeAt hands the layout item over to the caller, and deleting an item does not delete
        // its widget, so the two are disposed of separately.
        while (QLayoutItem* item = stack->layout()->takeAt(0)) {
            if (QWidget* row = item->widget()) {
                row->hide();
                row->setParent(nullptr);
                row->deleteLater();
            }
            delete item;
        }
    }
    // The mode buttons went with the rows of the top stack. Without the reset, displayModeUpdateUI
    // would go on styling buttons that are due for deletion.
    displayMode_.reset();
}

void DeviceSettingsView::setTopConstraint(int value)
{
    topConstraint_ = value;
    topStack_->setFixedHeight(value);
}

void DeviceSettingsView::update(const QString& ch, const QString& in, const QString& out, const QString& esn,
                                const QString& firmware, const QString& firmwareVersion, bool hasAvailableVersion,
                                const QStringList& displayModes, int displayModeSelected)
{
    removeAllFields();
    // Added before the ESN row, so it stands above it. Without modes there is no such row, and
    // displayMode_ stays empty.
    if (!displayModes.isEmpty())
        displayMode_ =
            addButtonArrayField(QStringLiteral("DISPLAY MODE:"), displayModes, displayModeSelected, topStack_);
    esnTop_ = addField(QStringLiteral("ESN:"), topStack_);
    // One row of 15 fits into 16. With the mode buttons there are two rows and the spacing between
    // them, 15 + 7 + 15 = 37, which fits into 40.
    setTopConstraint(displayModes.isEmpty() ? 16 : 40);
    // Must come before makeRows, which puts its rows into the new stacks.
    makeColumns();
    displayModesCorrection_ = displayModes.isEmpty() ? -4 : 18;
    makeRows();

    ch_.valueField->setFullText(ch);
    in_.valueField->setFullText(in);
    out_.valueField->setFullText(out);
    esnTop_.valueField->setFullText(esn);
    firmware_.valueField->setFullText(firmware);
    update_.valueField->setFullText(firmwareVersion);

    // The flag, the visibility and the opacity go together; updateAwailableVersion changes the
    // same three.
    isUpdateActive_ = hasAvailableVersion;
    showUpdateRow(hasAvailableVersion);
    setViewAlpha(update_.contentView, hasAvailableVersion ? 1 : 0);
}

void DeviceSettingsView::showUpdateRow(bool shown)
{
    // The badge's holder, and the value; the row itself too, keeping its
    // room, so that a screen reader finds no button while there is nothing
    // to update to.
    update_.keyField->parentWidget()->parentWidget()->setVisible(shown);
    update_.valueField->setVisible(shown);
    update_.contentView->setVisible(shown);
}

void DeviceSettingsView::updateChanel(const QString& ch) { ch_.valueField->setFullText(ch); }

void DeviceSettingsView::updateAwailableVersion(const QString& version, bool isNew)
{
    // The text is stored even when the version is not new. It is then hidden with its row, but
    // updateFirmware can still read it through fullText.
    update_.valueField->setFullText(version);
    isUpdateActive_ = isNew;
    showUpdateRow(isNew);
    setViewAlpha(update_.contentView, isNew ? 1 : 0);
}

void DeviceSettingsView::updateFirmware(const QString& firmware)
{
    firmware_.valueField->setFullText(firmware);
    // Once the pedal reports the version on offer, the offer is withdrawn: with "1.2" offered, a
    // firmware of "1.2" hides the row, while "1.1" leaves it. The texts are compared as they are,
    // so another spelling of the same version does not match.
    if (isUpdateActive_ && update_.valueField->fullText() == firmware)
        updateAwailableVersion(firmware, false);
}

void DeviceSettingsView::displayModeUpdateUI(int index)
{
    // Without display modes there are no buttons to restyle, so an index that arrives then is
    // ignored.
    if (!displayMode_)
        return;
    for (OrvelButton* button : displayMode_->buttons)
        styleModeButton(button, button->property("tag").toInt() == index);
}

// The empty mode list drops the mode buttons and brings the top stack back to the height of its
// single ESN row.
void DeviceSettingsView::deviceDisconnected()
{
    // Rebuilt without the display modes of the pedal that went, and with no
    // update to offer.
    update(defaultValue, defaultValue, defaultValue, defaultValue, defaultValue, defaultValue, false, {}, 0);
}

void DeviceSettingsView::setFieldsToDefaultValues()
{
    for (FieldInfoObject* field : {&ch_, &in_, &out_, &esnTop_, &firmware_, &update_})
        field->valueField->setFullText(defaultValue);
    showUpdateRow(false);
}

void DeviceSettingsView::displayModePressed(OrvelButton* button)
{
    if (!button)
        return;
    // The tag is read before the owner is called, because the owner may rebuild the rows and with
    // them this button.
    const int tag = button->property("tag").toInt();
    // The highlight moves at once, without waiting for the owner or the pedal to confirm the mode.
    displayModeUpdateUI(tag);
    if (auto* owner = delegate_.get())
        owner->setDisplayMode(tag);
}

void DeviceSettingsView::updateFirmwareClick()
{
    // A press counts only while an update is on offer, whatever way it reached the row.
    if (!isUpdateActive_)
        return;
    if (auto* owner = delegate_.get())
        owner->updateLastFirmwareVersion(this);
}
