/*
 * Builds a small tag from nested widgets (a container filling it, a framed box inside, a centred
 * text field in the box) and redraws it for a given title and colour. The constructor creates the
 * children once through commonInit and addContent; updateEngine then changes only text, colours
 * and size. Both go through setContainerSize, so the child rectangles and the remembered size
 * change together. UIEngine is a separate record of values: EngineView takes a title and a colour,
 * not the record.
 */
#include "UI/Common/Models/EngineView.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"

#include <QHBoxLayout>

#include <algorithm>

namespace {

// Used by updateEngine whatever engineSize holds, so a changed engineSize shapes a tag only until
// its first update.
constexpr double kUpdatedSide = 23;
constexpr double kCollapsedWidth = 1;
constexpr double kBoxInset = 2;

} // namespace

QSizeF EngineView::engineSize(23, 23);

UIEngine::UIEngine(QString titleWord_, QString fullName_, int value_, QColor color_, QObject* parent)
    : QObject(parent), titleWord(std::move(titleWord_)), fullName(std::move(fullName_)), value(value_),
      color(std::move(color_))
{
}

bool UIEngine::isEqualTo(const UIEngine& other) const
{
    return titleWord == other.titleWord && fullName == other.fullName && value == other.value && color == other.color;
}

EngineView::EngineView(QWidget* parent) : QWidget(parent) { commonInit(); }

void EngineView::commonInit() { addContent(); }

void EngineView::addContent()
{
    const QSizeF size = engineSize;

    container_ = new QWidget(this);
    container_->setObjectName(QStringLiteral("engineContainer"));
    box_ = new QWidget(container_);
    box_->setObjectName(QStringLiteral("engineBox"));
    engineLabel_ = new OrvelTextField(box_);
    engineLabel_->setObjectName(QStringLiteral("engineLabel"));

    auto* boxLayout = new QHBoxLayout(box_);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(engineLabel_);

    engineLabel_->setAlignment(Qt::AlignCenter);
    engineLabel_->setupAsStaticField();
    engineLabel_->setFont(OrvelFont::getFont(OrvelFontType::bold, 10));
    engineLabel_->setTextMargins(0, 0, 0, 0);
    engineLabel_->setContentsMargins(0, 0, 0, 0);
    nameEmptyTag();

    LayerStyle& boxStyle = LayerStyle::ensure(box_);
    boxStyle.cornerRadius = 2;
    boxStyle.borderWidth = 1;
    boxStyle.borderColor = OrvelColors::borderGray();

    // Comes after the children are made, because it places container_ and box_ through their
    // pointers.
    setContainerSize(size);
}

void EngineView::setContainerSize(const QSizeF& size)
{
    // The container fills the tag and the frame sits 2 inside it; the tag's
    // size is fixed, so they are placed here once per size.
    size_ = size;
    // Rounds to whole pixels for the widgets, while size_ keeps the size as given.
    const QSize whole = size.toSize();
    setFixedSize(whole);
    container_->setGeometry(QRect(QPoint(0, 0), whole));
    const int inset = static_cast<int>(kBoxInset);
    // At 23 x 23 the box is 23 - 2 * 2 = 19 on each side. In the collapsed tag the width would be
    // 1 - 4 = -3, so it is held at 0 and the frame has no room.
    box_->setGeometry(inset, inset, std::max(0, whole.width() - 2 * inset), std::max(0, whole.height() - 2 * inset));
}

void EngineView::nameEmptyTag()
{
    // The field is named after what it shows; an empty tag (no engine, or none
    // known yet) says so rather than nothing.
    if (engineLabel_->text().isEmpty())
        engineLabel_->setAccessibleName(QStringLiteral("No engine"));
}

void EngineView::updateEngine(const QString& title, const QColor& color)
{
    engineLabel_->setStringValue(title.toUpper());
    // Reads the field's text, so it must follow setStringValue.
    nameEmptyTag();
    QPalette palette = engineLabel_->palette();
    palette.setColor(QPalette::Text, color);
    engineLabel_->setPalette(palette);

    if (title.isEmpty()) {
        setContainerSize({kCollapsedWidth, kUpdatedSide});
        LayerStyle::ensure(this).backgroundColor = OrvelColors::borderGray();
    } else {
        setContainerSize({kUpdatedSide, kUpdatedSide});
        // Alpha 0 makes this fully transparent; it clears the grey that an earlier empty title
        // left behind.
        LayerStyle::ensure(this).backgroundColor = QColor(255, 255, 255, 0);
    }
    // The size may be the same as before, so a repaint is asked for explicitly to show the new
    // background.
    update();
}
