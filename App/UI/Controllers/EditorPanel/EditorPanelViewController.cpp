#include "UI/Controllers/EditorPanel/EditorPanelViewController.h"

#include "SystemLayer/AppNotificationCenter.h"
#include "SystemLayer/MidiServiceStatus.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/EditorNodeLayout.h"
#include "UI/Controllers/EditorPanel/EditorView.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QLabel>

namespace {

// The integer under `key`, when there is one.
std::optional<int> intValue(const QVariantMap& info, const QString& key)
{
    const QVariant value = info.value(key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        bool fits = false;
        const int number = value.toInt(&fits);
        return fits ? std::optional<int>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// An unplugged pedal's editor is dimmed as its slot list is, and takes no input.
void showConnected(QWidget* editor, bool connected)
{
    editor->setEnabled(connected);
    setViewAlpha(editor, connected ? 1.0 : 0.4);
}

std::optional<ResizableCustomViewState> stateOf(int rawValue)
{
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<ResizableCustomViewState>(rawValue);
}

} // namespace

EditorPanelViewController::EditorPanelViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EditorPanelViewController"));
    EditorNodeLayout::of(this);
    placeholderText_ = new QLabel(this);
    placeholderText_->setObjectName(QStringLiteral("placeholderText"));
    placeholderText_->setTextFormat(Qt::PlainText);
    placeholderText_->setWordWrap(true);
    placeholderText_->setAlignment(Qt::AlignCenter);
    viewDidLoad();
    showServiceLine(MidiServiceStatus::shared().line());
    connect(&MidiServiceStatus::shared(), &MidiServiceStatus::changed, this,
            [this](const QString& line) { showServiceLine(line); });
}

EditorPanelViewController::~EditorPanelViewController() { AppNotificationCenter::defaultCenter().removeObserver(this); }

void EditorPanelViewController::viewDidLoad()
{
    state_ = AppSettings::Layout::getPanelState(AppSettings::PanelType::bottom);
    AppNotificationCenter::defaultCenter().addObserver(this, NotificationName::bottomPanelDidResize,
                                                       &EditorPanelViewController::panelDidResize);
    placeholderText_->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    QPalette palette = placeholderText_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, 0.5f));
    placeholderText_->setPalette(palette);
}

void EditorPanelViewController::setOutput(EditorOutput* output) { presenter_ = output; }

void EditorPanelViewController::showServiceLine(const QString& line)
{
    if (!placeholderText_)
        return;
    placeholderText_->setText(line.isEmpty() ? QStringLiteral("No pedal connected") : line);
    placePlaceholder();
}

void EditorPanelViewController::placePlaceholder()
{
    // In one line when it fits the panel, else wrapped at its width, centred
    // either way. Placed by hand, not pinned: a long line would be the least
    // width of the panel, and of the window around it.
    const int room = std::max(1, width() - 2 * placeholderMargin);
    const int lineWidth =
        std::min(room, placeholderText_->fontMetrics().horizontalAdvance(placeholderText_->text()) + 2);
    const int lineHeight = placeholderText_->heightForWidth(lineWidth);
    placeholderText_->setGeometry((width() - lineWidth) / 2, (height() - lineHeight) / 2, lineWidth, lineHeight);
}

void EditorPanelViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (placeholderText_)
        placePlaceholder();
}

void EditorPanelViewController::showEditor(const QString& key)
{
    if (key.isEmpty()) {
        // Every subview goes; the cache keeps the editors it holds.
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            child->hide();
            child->setParent(nullptr);
            if (!cache_.holds(child))
                child->deleteLater();
        }
        currentEditor_ = nullptr;
        return;
    }
    if (auto* cached = dynamic_cast<EditorView*>(cache_.getEditor(key))) {
        showConnected(cached, !offline_.contains(key));
        presentEditor(cached, PresentationAnimationDirection::fromRight);
        return;
    }
    auto* editor = NibLoadable::createFromNib<EditorView>();
    if (!editor)
        return;
    const auto model = presenter_ ? presenter_->getEditor(key) : nullptr;
    if (!model) {
        delete editor;
        return;
    }
    editor->setupWithModel(model);
    showConnected(editor, !offline_.contains(key));
    // A refusal keeps the first view in the cache; this one is still shown.
    (void)cache_.setEditor(key, editor);
    presentEditor(editor, PresentationAnimationDirection::fromRight);
}

void EditorPanelViewController::removeEditor(const QString& key) { cache_.removeEditor(key); }

void EditorPanelViewController::setEditorConnected(const QString& key, bool connected)
{
    if (connected)
        offline_.remove(key);
    else
        offline_.insert(key);
    if (auto* editor = cache_.getEditor(key))
        showConnected(editor, connected);
}

void EditorPanelViewController::presentEditor(EditorView* editor,
                                              std::optional<PresentationAnimationDirection> /*direction*/)
{
    if (!editor) {
        if (currentEditor_) {
            EditorView* leaving = currentEditor_;
            leaving->hide();
            leaving->setParent(nullptr);
            if (!cache_.holds(leaving))
                leaving->deleteLater();
        }
        currentEditor_ = nullptr;
        return;
    }
    editor->updateUIDependsOnState(state_);
    // The editor it replaces stays in the panel, hidden: covered, it would
    // still be laid out and painted under the new one at every frame.
    if (currentEditor_ && currentEditor_ != editor)
        currentEditor_->hide();
    // The editor enters at its place: centred, 784 wide, as high as the panel.
    // One that is in the panel already only comes to the front.
    if (editor->parentWidget() != this)
        editor->setParent(this);
    EditorPins place;
    place.centerX = 0;
    place.top = 0;
    place.bottom = 0;
    place.width = EditorView::editorWidth;
    EditorNodeLayout::of(this)->addPinned(editor, place);
    editor->show();
    editor->raise();
    // The placeholder stands for "no editor yet": once one is in, it goes, or
    // it would show through an unplugged pedal's dimmed editor and a screen
    // reader would still find it on screen.
    if (placeholderText_)
        placeholderText_->hide();
    currentEditor_ = editor;
}

void EditorPanelViewController::panelDidResize(const AppNotification& notification)
{
    const auto raw = intValue(notification.userInfo, NotificationUserInfoKeys::panelState);
    if (!raw)
        return;
    const auto state = stateOf(*raw);
    if (!state)
        return;
    state_ = *state;
    if (currentEditor_)
        currentEditor_->updateUIDependsOnState(*state);
}
