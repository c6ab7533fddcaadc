/*
 * Runs a pair of buttons that are mutually exclusive and put the editor into a mode. The model's
 * type picks icons or captions and the two modes the clicks ask for. A click changes the local
 * state, passes the mode to the model and queues a repaint; a mode reported by the editor comes
 * back through stateFromEditor, which can only switch the pair off. Both faces are drawn from the
 * one state field, so they cannot both look active.
 */
#include "UI/Controllers/EditorPanel/EditorControls/ToggleButtons/ToggleButtons.h"

#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "UI/Common/Style/OrvelFont.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlFace.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"
#include "UI/Controllers/EditorPanel/EditorImage.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include <QLabel>
#include <QPointer>

namespace {

// Face opacity while a button's mode is on and while it is off. Both buttons are built with the
// lower one, which matches the initial state of 0.
constexpr double activeOpacity = 0.8;
constexpr double restingOpacity = 0.2;

} // namespace

ToggleButtons::ToggleButtons(QWidget* parent) : QWidget(parent)
{
    const QFont font = ControlParts::font(OrvelFontType::regular, 12);
    // The pointers are taken by reference, so each call fills three of the outlets; the click
    // handlers below can be set only after that.
    auto makeSide = [&](ControlFace*& face, QLabel*& label, EditorImage*& icon, const char* faceName,
                        const char* labelName, const char* iconName, const char* image) {
        face = new ControlFace(this);
        face->setObjectName(QString::fromLatin1(faceName));
        face->fill = Qt::white;
        face->cornerRadius = 10;
        face->opacity = restingOpacity;
        face->checkable = true;
        label = ControlParts::makeLabel(face, labelName, Qt::AlignCenter);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        icon = new EditorImage(face);
        icon->setObjectName(QString::fromLatin1(iconName));
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setImageNamed(QString::fromLatin1(image));
    };
    makeSide(leftButton, leftLabel, leftIcon, "leftButton", "leftLabel", "leftIcon", "icon-heel");
    makeSide(rightButton, rightLabel, rightIcon, "rightButton", "rightLabel", "rightIcon", "icon-toe");
    leftButton->clicked = [this] { clickLeft(); };
    rightButton->clicked = [this] { clickRight(); };
}

void ToggleButtons::setup(const std::shared_ptr<UIEditorView>& model)
{
    // A model of another kind casts to null, which the other overload stores; clicks then do
    // nothing.
    setup(std::dynamic_pointer_cast<UIEditorToggleButton>(model));
}

void ToggleButtons::setup(const std::shared_ptr<UIEditorToggleButton>& model)
{
    model_ = model;
    if (!model)
        return;
    // The captions must be set before setupAccordingType, which copies them into the accessible
    // names for any type but 0.
    leftLabel->setText(model->getParam1Label());
    rightLabel->setText(model->getParam2Label());
    setupAccordingType(model->getType());
    QPointer<ToggleButtons> self(this);
    // Called synchronously from within the editor's state change, on its thread.
    model->registerStateFromEditorObserver([self](Editor::State mode) {
        ControlParts::onMainThread(
            self, [value = static_cast<int>(mode)](ToggleButtons* view) { view->stateFromEditor(value); });
    });
}

void ToggleButtons::setupAccordingType(std::int32_t type)
{
    // Type 0 shows the icons alone, type 1 the captions alone.
    leftIcon->setVisible(type <= 0);
    rightIcon->setVisible(type <= 0);
    leftLabel->setVisible(type != 0);
    rightLabel->setVisible(type != 0);
    const QString leftTip = type == 0 ? QStringLiteral("Heel setup") : QStringLiteral("Parameter 1 assignement");
    const QString rightTip = type == 0 ? QStringLiteral("Toe setup") : QStringLiteral("Parameter 2 assignement");
    leftButton->setToolTip(leftTip);
    rightButton->setToolTip(rightTip);
    leftButton->accessibleName = type == 0 ? leftTip : leftLabel->text();
    rightButton->accessibleName = type == 0 ? rightTip : rightLabel->text();
}

void ToggleButtons::clickLeft()
{
    if (!model_)
        return;
    // A second click on the active side leaves the mode. From state 2 a click here goes straight
    // to 1, with no normal mode set in between.
    if (state == 1) {
        state = 0;
        model_->setState(Editor::State::Normal);
    } else {
        state = 1;
        model_->setState(model_->getType() == 0 ? Editor::State::HeelSetup : Editor::State::AssignP1);
    }
    updateStateUI();
}

void ToggleButtons::clickRight()
{
    if (!model_)
        return;
    if (state == 2) {
        state = 0;
        model_->setState(Editor::State::Normal);
    } else {
        state = 2;
        model_->setState(model_->getType() == 0 ? Editor::State::ToeSetup : Editor::State::AssignP2);
    }
    updateStateUI();
}

void ToggleButtons::stateFromEditor(int mode)
{
    // The mode is the enumerator's number. Kind 0 is switched off by 1 and 2, kind 1 by 3 and 4,
    // and any kind by 0; other modes leave the state alone. With kind 0 and state 1, mode 2 gives
    // state 0, while mode 3 keeps state 1. Without a model the kind counts as 0.
    const std::int32_t kind = model_ ? model_->getType() : 0;
    if (kind == 0 && (mode == 1 || mode == 2)) {
        state = 0;
        updateStateUI();
    }
    if (kind == 1 && (mode == 3 || mode == 4)) {
        state = 0;
        updateStateUI();
    }
    if (mode == 0) {
        state = 0;
        updateStateUI();
    }
}

void ToggleButtons::updateStateUI()
{
    // The state is read when the queued call runs, not when it is posted, so several changes in
    // one turn all paint the last one.
    QMetaObject::invokeMethod(
        this,
        [this] {
            leftButton->opacity = state == 1 ? activeOpacity : restingOpacity;
            rightButton->opacity = state == 2 ? activeOpacity : restingOpacity;
            leftButton->checked = state == 1;
            rightButton->checked = state == 2;
            leftButton->refresh();
            rightButton->refresh();
        },
        Qt::QueuedConnection);
}

void ToggleButtons::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An odd pixel goes to the gap: a width of 205 gives two halves of 100 and a gap of 5. A width
    // below the spacing gives 0, not a negative size.
    const int half = std::max(0, (width() - spacing) / 2);
    leftButton->setGeometry(0, 0, half, height());
    rightButton->setGeometry(width() - half, 0, half, height());
    for (auto [face, label, icon] :
         {std::tuple{leftButton, leftLabel, leftIcon}, std::tuple{rightButton, rightLabel, rightIcon}}) {
        const QRect area = face->rect().adjusted(0, 0, 0, -3);
        label->setGeometry(area);
        // QRect's centre rounds down to a pixel, hence the 1 added: an area 100 wide has its
        // centre at 49, so the icon starts at 42 and leaves 42 on each side.
        icon->setGeometry(
            QRect(area.center().x() - iconSide / 2 + 1, area.center().y() - iconSide / 2 + 1, iconSide, iconSide));
    }
}

// The value matters only for its initialiser, whose call registers the class.
const bool NibLoadable::Registered::toggleButtons = NibLoadable::registerClass<ToggleButtons>();
