/*
 * Lays out an engine selector row and passes its choice field's events on to the row's delegate.
 * The widgets are built once, in the constructor. After that setupControl only stores the id and
 * choices, and the next update hands the choices to the field with the current value. Picks and
 * clicks are reported without changing anything the row stores.
 */
#include "UI/Controllers/EditorPanel/Common/Views/EngineControlView.h"

#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QHBoxLayout>

namespace {
constexpr int kSpacing = 8;
constexpr int kRowHeight = 32;
constexpr float kCaptionKern = 0.4f;
} // namespace

EngineControlView::EngineControlView(QWidget* parent) : QWidget(parent) { commonInit(); }

void EngineControlView::commonInit()
{
    setObjectName(QStringLiteral("EngineControlView"));
    contentView_ = new QWidget(this);
    contentView_->setObjectName(QStringLiteral("contentView"));

    titleLabel_ = new OrvelTextField(contentView_);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setupAsStaticField();
    titleLabel_->setFont(OrvelFont::getFont(OrvelFontType::regular, 12));
    QPalette caption = titleLabel_->palette();
    caption.setColor(QPalette::Text, OrvelColors::disabledTextColor());
    titleLabel_->setPalette(caption);
    titleLabel_->setTextMargins(0, 0, 0, 0);
    titleLabel_->setStringValue(QStringLiteral("ENGINE"));
    titleLabel_->addCharacterSpacing(kCaptionKern);
    // Measured after the font and the text are set, since both decide the width; 6 is added to the
    // measured advance.
    titleLabel_->setFixedWidth(titleLabel_->fontMetrics().horizontalAdvance(titleLabel_->text()) + 6);

    engineView_ = new EngineView(contentView_);
    engineView_->setObjectName(QStringLiteral("engineView"));
    engineWordLabel()->setObjectName(QStringLiteral("engineWordLabel"));

    choiceFieldView_ = new ChoiceField(contentView_);
    choiceFieldView_->setObjectName(QStringLiteral("choiceFieldView"));
    choiceFieldView_->setFixedSize(choiceFieldWidth, kRowHeight);

    auto* row = new QHBoxLayout(contentView_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addWidget(titleLabel_, 0, Qt::AlignVCenter);
    row->addWidget(engineView_, 0, Qt::AlignVCenter);
    row->addWidget(choiceFieldView_, 0, Qt::AlignVCenter);
    row->addStretch(1);

    createDefaultConstraints(contentView_, this);
    choiceFieldView_->setDelegate(this);
}

OrvelTextField* EngineControlView::engineWordLabel() const { return engineView_->engineLabel(); }

QSize EngineControlView::sizeHint() const
{
    // Three parts have two gaps between them, so 120 + 2 * 8 = 136 is added to the caption's and
    // the engine word's widths.
    return {titleLabel_->width() + static_cast<int>(EngineView::engineSize.width()) + choiceFieldWidth + 2 * kSpacing,
            kRowHeight};
}

void EngineControlView::setupControl(QString id, std::map<int, QString> choices)
{
    id_ = std::move(id);
    choices_ = std::move(choices);
}

void EngineControlView::update(int value, UIEngine* engine)
{
    choiceFieldView_->setupChoiceControl(choices_, value);
    // Held through a QPointer, so currentEngine() turns null when the engine is destroyed.
    currentEngine_ = engine;
    if (engine)
        engineView_->updateEngine(engine->titleWord, engine->color);
    else
        engineView_->updateEngine(QString(), OrvelColors::defaultTextColor());
}

void EngineControlView::choiceFieldSelectValue(int value)
{
    // currentEngine_ keeps the former engine after a pick until update is called with the new one.
    if (auto* receiver = delegate())
        receiver->engineControlSelectValue(id_, value);
}

void EngineControlView::choceFieldClicked(QWidget* anchor, const std::map<int, QString>& choices, int currentValue,
                                          ChoiceField*)
{
    // Unlike a pick, a click is passed on without the row's id; the field handed over is the row's
    // own.
    if (auto* receiver = delegate())
        receiver->engineControlClicked(anchor, choices, currentValue, choiceFieldView_);
}
