/*
 * Builds the strip's widgets in the constructor and puts them into their starting state on the
 * first show, through viewDidLoad. State comes in through the overridden update methods, which
 * write it straight to the labels, the badge and the buttons. Requests go out two ways: history
 * steps to the presenter, and save requests to the delegate by way of showSaveAs. Button clicks,
 * menu notifications and watched keys end in those same calls. The presenter has to be set before
 * the first show, because the adapter is fetched from it once.
 */
#include "UI/Controllers/PresetTopPanel/PresetTopPanelViewController.h"

#include "SystemLayer/OSAL/AnalitycWrapper.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Models/UIPedalType.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

// Native scan codes name a physical key whatever letter the layout puts on it, and the numbers are
// platform-specific. keyDown prefers them to Qt's own key value.
constexpr int kScanCodeS = 39;
constexpr int kScanCodeZ = 52;
constexpr int kChangedBadgeSize = 8;
constexpr int kIconButtonSize = 28;
constexpr int kSaveButtonWidth = 72;
constexpr int kSaveButtonHeight = 28;

// The changed badge: a small yellow dot.
class ChangedBadge : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(OrvelColors::yellowAccent1());
        // Without a pen the ellipse fills the whole widget, so the fixed square size set by the
        // constructor makes it a round dot.
        painter.drawEllipse(QRectF(rect()));
    }
};

// The button shows an icon and no text, so the title goes to both the tool tip and the accessible
// name.
OrvelButton* iconButton(QWidget* parent, const char* name, const char* icon, const QString& title)
{
    auto* button = OrvelButton::createDefaultButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(imageNamed(QString::fromLatin1(icon)));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(kIconButtonSize, kIconButtonSize);
    button->setAccessibleName(title);
    button->setToolTip(title);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* label(QWidget* parent, const char* name, const QFont& font, const QColor& color)
{
    auto* text = new QLabel(parent);
    text->setObjectName(QString::fromLatin1(name));
    text->setFont(font);
    // Starting from the label's own palette keeps its other roles; QLabel draws its text with
    // WindowText.
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, color);
    text->setPalette(palette);
    return text;
}

} // namespace

PresetTopPanelViewController::PresetTopPanelViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PresetTopPanelViewController"));
    engineView_ = new EngineView(this);
    engineView_->setObjectName(QStringLiteral("engineView"));
    presetNameLabel_ =
        label(this, "presetNameLabel", OrvelFont::getFont(OrvelFontType::bold, 18), OrvelColors::defaultTextColor());
    QColor placeholder(Qt::white);
    placeholder.setAlphaF(0.5f);
    placeholderText_ = label(this, "placeholderText", OrvelFont::getFont(OrvelFontType::regular, 14), placeholder);
    placeholderText_->setText(QStringLiteral("PRESET NAME"));
    changedBadge_ = new ChangedBadge(this);
    changedBadge_->setObjectName(QStringLiteral("changedBadge"));
    changedBadge_->setFixedSize(kChangedBadgeSize, kChangedBadgeSize);
    changedBadge_->setAccessibleName(QStringLiteral("Changed"));
    labelNumberPreset_ =
        label(this, "labelNumberPreset", OrvelFont::getFont(OrvelFontType::bold, 18), OrvelColors::defaultTextColor());
    // The object names speak of presets, but both buttons walk the history of edits, as their
    // titles and click handlers show.
    buttonPrevious_ = iconButton(this, "buttonPreviousPreset", "icon-undo", QStringLiteral("Undo"));
    buttonNext_ = iconButton(this, "buttonNextPreset", "icon-redo", QStringLiteral("Redo"));
    buttonDots_ = iconButton(this, "buttonDots", "icon-dots", QStringLiteral("More"));
    // The title and the colours are not set here: viewDidLoad gives the title, and
    // updateSaveButton the colours for the enabled state.
    buttonSave_ = OrvelButton::createDefaultButton(this);
    buttonSave_->setObjectName(QStringLiteral("buttonSave"));
    buttonSave_->setFont(OrvelFont::getFont(OrvelFontType::bold, 12));
    buttonSave_->setFixedSize(kSaveButtonWidth, kSaveButtonHeight);
    buttonSave_->setAccessibleName(QStringLiteral("SAVE"));
    buttonSave_->setCursor(Qt::PointingHandCursor);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(engineView_, 0, Qt::AlignVCenter);
    row->addWidget(presetNameLabel_, 0, Qt::AlignVCenter);
    row->addWidget(placeholderText_, 0, Qt::AlignVCenter);
    row->addWidget(changedBadge_, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the slot label and the buttons stay at the right edge
    // however long the name is.
    row->addStretch(1);
    row->addWidget(labelNumberPreset_, 0, Qt::AlignVCenter);
    row->addSpacing(16);
    row->addWidget(buttonPrevious_, 0, Qt::AlignVCenter);
    row->addWidget(buttonNext_, 0, Qt::AlignVCenter);
    row->addWidget(buttonSave_, 0, Qt::AlignVCenter);
    row->addWidget(buttonDots_, 0, Qt::AlignVCenter);

    // Only clicks are reported to analytics, and that happens even without a presenter. The keys
    // and the menu call the presenter directly and are not counted.
    connect(buttonPrevious_, &QPushButton::clicked, this, [this] {
        if (presenter)
            presenter->historyPreviousClicked();
        AnalitycWrapper::clickButton(QStringLiteral("top_panel_undo"));
    });
    connect(buttonNext_, &QPushButton::clicked, this, [this] {
        if (presenter)
            presenter->historyNextClicked();
        AnalitycWrapper::clickButton(QStringLiteral("top_panel_redo"));
    });
    connect(buttonSave_, &QPushButton::clicked, this, [this] {
        showSaveAs();
        AnalitycWrapper::clickButton(QStringLiteral("top_panel_save"));
    });
}

PresetTopPanelViewController::~PresetTopPanelViewController()
{
    if (watchingKeys_)
        qApp->removeEventFilter(this);
    // The observers' lambdas capture this, so a notification posted after destruction would
    // otherwise call into a dead object.
    AppNotificationCenter::defaultCenter().removeObserver(this);
}

void PresetTopPanelViewController::viewDidLoad()
{
    // showEvent calls this on every show. Without the guard a second show would register the
    // observers again and wipe the labels of the current preset.
    if (loaded_)
        return;
    loaded_ = true;
    presetName_.clear();
    presetNameLabel_->clear();
    placeholderText_->show();
    setEngineLabel(QString(), QColor(Qt::transparent));
    labelNumberPreset_->clear();
    changedBadge_->hide();
    adapter_ = presenter ? presenter->getAdapter() : nullptr;
    if (adapter_)
        adapter_->setDelegate(this);
    // SAVE: a letter-spaced title on a rounded face, disabled until a pedal
    // that can save is current.
    setIbCornerRadius(buttonSave_, 4);
    buttonSave_->setKernValue(0.7f);
    buttonSave_->setStringValue(QStringLiteral("SAVE"));
    updateSaveButton(false);
    buttonDots_->setEnabled(false);
    // Opens the latch that showSaveAs closed. Until this notification arrives, the button, the key
    // and the menu's Save all do nothing.
    AppNotificationCenter::defaultCenter().addObserver(this, NotificationName::saveAsClosed,
                                                       [this](const AppNotification&) { isEnableSaveButton_ = true; });
    // The menu's Save, Undo and Redo, whose keys are these: they act as the keys do.
    AppNotificationCenter::defaultCenter().addObserver(this, NotificationName::saveCurrentPreset,
                                                       [this](const AppNotification&) {
                                                           // The menu item can fire whatever state the SAVE
                                                           // button is in, so support is asked for here, as
                                                           // keyDown does. A click needs no such check, because
                                                           // a disabled button sends none.
                                                           if (presenter && presenter->isSaveSupported())
                                                               showSaveAs();
                                                       });
    AppNotificationCenter::defaultCenter().addObserver(this, NotificationName::undoPedalHistory,
                                                       [this](const AppNotification&) {
                                                           if (presenter)
                                                               presenter->historyPreviousClicked();
                                                       });
    AppNotificationCenter::defaultCenter().addObserver(this, NotificationName::redoPedalHistory,
                                                       [this](const AppNotification&) {
                                                           if (presenter)
                                                               presenter->historyNextClicked();
                                                       });
    // Starts with both history buttons off, and posts the same state for the menu items.
    updateHistoryButtons(static_cast<int>(HistoryMask::none));
}

void PresetTopPanelViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    viewDidLoad();
    // Keys are watched only while the strip is shown, so that a hidden strip does not answer
    // shortcuts. The flag pairs each install with one removal in hideEvent or the destructor.
    if (!watchingKeys_) {
        qApp->installEventFilter(this);
        watchingKeys_ = true;
    }
}

void PresetTopPanelViewController::hideEvent(QHideEvent* event)
{
    if (watchingKeys_) {
        qApp->removeEventFilter(this);
        watchingKeys_ = false;
    }
    QWidget::hideEvent(event);
}

bool PresetTopPanelViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Every key press of the application is seen once, at the window it goes to,
    // and passed on unchanged.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat is left out, so holding Ctrl+Z undoes one step, not a run of them. The
        // result of keyDown is not used: the event goes on either way.
        if (!key->isAutoRepeat())
            keyDown(static_cast<int>(key->nativeScanCode()), key->key(), key->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

bool PresetTopPanelViewController::keyDown(int scanCode, int key, Qt::KeyboardModifiers modifiers)
{
    // The flags are compared for equality below, so the keypad bit has to go first or it would
    // spoil a match.
    const Qt::KeyboardModifiers flags = modifiers & ~Qt::KeypadModifier;
    // A scan code of 0 means that none is known, and then the letter decides. Scan code 52 with
    // Key_W still counts as Z, as on a layout that swaps the two; scan code 0 with Key_Z counts as
    // Z as well.
    const bool isS = scanCode != 0 ? scanCode == kScanCodeS : key == Qt::Key_S;
    const bool isZ = scanCode != 0 ? scanCode == kScanCodeZ : key == Qt::Key_Z;
    // The match is exact: Ctrl+Alt+S has one modifier too many and falls through to the final
    // false.
    if (flags == Qt::ControlModifier) {
        // The result is true even when showSaveAs holds the request back because a sheet is
        // already open.
        if (isS && presenter && presenter->isSaveSupported()) {
            showSaveAs();
            return true;
        }
        if (isZ && presenter) {
            presenter->historyPreviousClicked();
            return true;
        }
        return false;
    }
    if (flags == (Qt::ControlModifier | Qt::ShiftModifier) && isZ && presenter) {
        presenter->historyNextClicked();
        return true;
    }
    return false;
}

void PresetTopPanelViewController::showSaveAs()
{
    if (!isEnableSaveButton_)
        return;
    // Closed before the delegate is called: if the sheet were to close within that call,
    // saveAsClosed would open the latch, and closing it afterwards would block later saves.
    isEnableSaveButton_ = false;
    if (delegate_)
        delegate_->saveButtonPressed(this);
}

void PresetTopPanelViewController::currentPresetUpdated(const QString& name, const QString& engine,
                                                        std::optional<QColor> engineColor, int number,
                                                        int presetStorageSize, bool isChanged, int pedalType)
{
    presetName_ = name;
    presetNameLabel_->setText(name);
    // The name and the placeholder share one place in the row, so exactly one of them is visible.
    presetNameLabel_->setVisible(!name.isEmpty());
    placeholderText_->setVisible(name.isEmpty());
    setEngineLabel(engine, engineColor.value_or(QColor(Qt::transparent)));
    // Once a number is held, one that equals presetStorageSize + 1 is passed over. With a storage
    // size of 10 and slot 3 held, 11 leaves the held number and the label as they are, while 5
    // replaces both. With -1 held, even 11 is taken.
    if (mNumberCurrentPreset_ == -1 || number < 0 || number != presetStorageSize + 1) {
        mNumberCurrentPreset_ = number;
        // -1 is stored as no slot, which lets the next number through whatever it is. The label
        // keeps its text here, so a caller that wants it empty must clear it, as clearTopPreset
        // does.
        if (number != -1)
            indexUpdated(number, pedalType);
    }
    changedBadge_->setVisible(isChanged);
}

void PresetTopPanelViewController::engineChanged(const QString& title, const QColor& color)
{
    setEngineLabel(title, color);
}

std::optional<QString> PresetTopPanelViewController::slotLabel(int index, int pedalType)
{
    if (index < 0)
        return std::nullopt;
    // The quotient is the bank, counted from 0, and the remainder picks the letter. With 4 slots
    // per bank, index 6 gives 6 / 4 = 1 and 6 % 4 = 2, so "1C". Without banks the index is padded
    // to two digits: 7 gives "07", and 123 stays "123".
    if (const int bank = UIPedalTypeHelper::slotsPerBank(uiPedalTypeFromRawValue(pedalType)); bank > 0) {
        return QString::number(index / bank) + QChar(QLatin1Char('A').unicode() + index % bank);
    }
    return QString::asprintf("%02d", index);
}

void PresetTopPanelViewController::indexUpdated(int index, int pedalType)
{
    // A negative index has no text, so the label keeps what it showed.
    if (const auto text = slotLabel(index, pedalType))
        labelNumberPreset_->setText(*text);
}

void PresetTopPanelViewController::showPresetIsChanged(bool changed) { changedBadge_->setVisible(changed); }

void PresetTopPanelViewController::setSaveButtonEnable(bool enabled) { updateSaveButton(enabled); }

// The enabled state, the opacity and both colours change together here. Calling setEnabled on the
// button elsewhere would leave it with the wrong look.
void PresetTopPanelViewController::updateSaveButton(bool enabled)
{
    buttonSave_->setEnabled(enabled);
    setViewAlpha(buttonSave_, enabled ? 1.0 : 0.7);
    // Enabled, a yellow face with a dark title; disabled, a grey one with a
    // dim title, so that it does not look as if it could be pressed.
    setIbBackgroundColor(buttonSave_, enabled ? OrvelColors::yellowAccent1() : OrvelColors::cancelButtonGray());
    buttonSave_->setContentTintColor(enabled ? OrvelColors::accent2() : OrvelColors::disabledTextColor());
}

void PresetTopPanelViewController::updateHistoryButtons(int mask)
{
    // A value outside the enum is dropped, and the buttons and menu items keep their state.
    if (mask < 0 || mask > 3)
        return;
    const auto value = static_cast<HistoryMask>(mask);
    // The values are not bit flags: 2 means both and 3 means previous only. Mask 1 enables redo
    // alone, and 3 enables undo alone.
    buttonPrevious_->setEnabled(value == HistoryMask::both || value == HistoryMask::previousOnly);
    buttonNext_->setEnabled(value == HistoryMask::both || value == HistoryMask::nextOnly);
    // Edit > Undo and Redo are available as the buttons are.
    auto& center = AppNotificationCenter::defaultCenter();
    // One notification goes out per menu item, even if nothing changed. The state is read back
    // from the button, so it is also false while a parent widget is disabled.
    for (const auto& [item, button] : {std::pair{QStringLiteral("undoMenuItem"), buttonPrevious_},
                                       std::pair{QStringLiteral("redoMenuItem"), buttonNext_}})
        center.post(NotificationName::historyChangeState, {},
                    {{QStringLiteral("menuItem"), item}, {QStringLiteral("enabled"), button->isEnabled()}});
}

void PresetTopPanelViewController::clearTopPreset()
{
    QColor white(Qt::white);
    // The number -1 makes the next preset's number count as the first one. The white has no
    // effect, since an empty engine title hides the engine view. SAVE and the history buttons are
    // left as they are.
    currentPresetUpdated(QString(), QString(), white, -1, 0, false, -1);
    labelNumberPreset_->clear();
    placeholderText_->show();
}

void PresetTopPanelViewController::setEngineLabel(const QString& title, const QColor& color)
{
    engineView_->updateEngine(title, color);
    // The layout gives a hidden widget no room, so without an engine the name moves to the left
    // edge.
    engineView_->setHidden(title.isEmpty());
}
