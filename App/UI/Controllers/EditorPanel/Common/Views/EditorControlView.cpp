/*
 * Builds an older editor cell as a title above an area for deriving cells, and manages the
 * assignment ring laid over both. Construction creates the widgets first and styles the title
 * second, because the styling works on the label made before it. A later rename goes through the
 * same capitals and shortening as the first title. A press on the ring comes back to the cell,
 * which passes it to its own delegate.
 */
#include "UI/Controllers/EditorPanel/Common/Views/EditorControlView.h"

#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Support/ValueObserver.h"

#include <QVBoxLayout>

namespace {
constexpr int kTitleHeight = 16;
constexpr int kTitleSpacing = 4;
constexpr float kTitleKern = 0.4f;
} // namespace

std::optional<ControlSubType> makeControlSubType(qint64 rawValue)
{
    // The cast alone would accept 3 and give a value with no named case, so the range is checked
    // first.
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<ControlSubType>(rawValue);
}

// A null expression parameter becomes an empty one here, but setExpressionParameter stores
// whatever it is given, so a reader can still meet null later.
EditorControlView::EditorControlView(QString id, QString title, qint64 currentValue, QColor activeColor,
                                     std::shared_ptr<ExpressionParameterUI> expressionParameter, ValueMapper mapper,
                                     QWidget* parent)
    : QWidget(parent), renameDict_{{QStringLiteral("GLIMMER GAIN"), QStringLiteral("GLIM. GAIN")},
                                   {QStringLiteral("SHIMMER LEVEL"), QStringLiteral("SHIM. LEVEL")}},
      id_(std::move(id)), title_(std::move(title)), currentValue_(currentValue), activeColor_(std::move(activeColor)),
      expressionParameter_(expressionParameter ? std::move(expressionParameter) : ExpressionParameterUI::makeEmpty()),
      valueMapper_(std::move(mapper))
{
    commonInit();
    // Called from a constructor, this runs the base version even when a deriving class overrides
    // it.
    setupTitleLabel();
}

void EditorControlView::commonInit()
{
    setObjectName(QStringLiteral("EditorControlView"));
    auto* label = new OrvelTextField(this);
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setupAsStaticField();
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(kTitleHeight);
    label->setTextMargins(0, 0, 0, 0);
    titleLabel_ = label;
    visibilityView_ = new QWidget(this);
    visibilityView_->setObjectName(QStringLiteral("visibilityView"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kTitleSpacing);
    column->addWidget(label);
    // The stretch gives this area the height the title leaves: at the hinted 80 that is 80 - 16 -
    // 4 = 60.
    column->addWidget(visibilityView_, 1);
}

QFont EditorControlView::defaultTitleFont() { return OrvelFont::getFont(OrvelFontType::regular, 12); }
QFont EditorControlView::defaultValueFont() { return OrvelFont::getFont(OrvelFontType::bold, 12); }
QFont EditorControlView::activeValueFont() { return OrvelFont::getFont(OrvelFontType::bold, 14); }
QColor EditorControlView::defaultTitleColor() { return OrvelColors::disabledTextColor(); }
QColor EditorControlView::defaultValueColor() { return OrvelColors::defaultTextColor(); }

std::optional<QString> EditorControlView::renameFilter(const QString& upperCased) const
{
    const auto found = renameDict_.constFind(upperCased);
    if (found == renameDict_.constEnd())
        return std::nullopt;
    return found.value();
}

QString EditorControlView::displayedTitle() const
{
    // "Shimmer Level" becomes SHIMMER LEVEL and then SHIM. LEVEL, while "Shimmer" matches no key
    // and stays SHIMMER.
    const QString upperCased = title_.toUpper();
    return renameFilter(upperCased).value_or(upperCased);
}

void EditorControlView::updateName(const QString& title)
{
    title_ = title;
    if (titleLabel_)
        titleLabel_->setStringValue(displayedTitle());
}

void EditorControlView::setValueObserver(std::shared_ptr<ValueObserver> valueObserver)
{
    // The mapper comes in through the constructor alone, so once dropped here it cannot be put
    // back, even when the observer given is null.
    valueMapper_ = nullptr;
    valueObserver_ = std::move(valueObserver);
}

void EditorControlView::setVisibility(bool isHiden)
{
    // True hides and false shows; the title stays as it is either way.
    if (visibilityView_)
        visibilityView_->setHidden(isHiden);
}

void EditorControlView::setupAssignState()
{
    namespace assignable = Constants::SpecificID::legacyAssignParams;
    const qint64 number = id_ == assignable::parameter1 ? 1 : id_ == assignable::parameter2 ? 2 : 0;
    auto* ring = new AssignSelectView(activeColor_, number, this);
    ring->setDelegate(this);
    // The pinning is kept so that removeAssignView can release it later.
    assignPinning_ = createDefaultConstraints(ring, this);
    ring->raise();
    // A child added to a parent that is already visible stays hidden until it is shown.
    ring->show();
    assignView_ = ring;
}

void EditorControlView::removeAssignView()
{
    if (assignPinning_)
        assignPinning_->deactivate();
    assignPinning_.reset();
    if (AssignSelectView* ring = assignView_) {
        // Also safe from within the ring's own press: it goes at the next turn
        // of the event loop, or with the cell.
        ring->hide();
        ring->deleteLater();
    }
    // The ring lives on until its deferred deletion, so the pointer is cleared now to make
    // assignView() report none at once.
    assignView_ = nullptr;
}

void EditorControlView::setupTitleLabel()
{
    if (!titleLabel_)
        return;
    titleLabel_->setFont(defaultTitleFont());
    setTitleLabelTextColor(QColor::fromRgbF(1, 1, 1, 0.4f));
    titleLabel_->setStringValue(displayedTitle());
    titleLabel_->addCharacterSpacing(kTitleKern);
}

void EditorControlView::setTitleLabelTextColor(const QColor& color)
{
    if (!titleLabel_)
        return;
    QPalette colours = titleLabel_->palette();
    colours.setColor(QPalette::Text, color);
    titleLabel_->setPalette(colours);
}

QWidget* EditorControlView::getTitleLabelView() const { return titleLabel_; }

void EditorControlView::assignViewSelected()
{
    // The id is read at the press, so one set after the ring was laid is the one reported.
    if (auto* receiver = delegate())
        receiver->controlAssignSelected(id_);
}
