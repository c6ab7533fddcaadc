#include "UI/Common/Widgets/PedalLogoView.h"

#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <utility>

namespace {

// The logo keeps at least this much plate on its left and its right.
constexpr double kLogoMargin = 6;
constexpr double kPlateRadius = 2;

struct LogoEntry {
    const char* image;
    const QColor& (*color)();
};

// The models that have a logo plate; the Tivik has none.
std::optional<LogoEntry> logoEntry(UIPedalType type)
{
    using namespace OrvelColors::PedalColors;
    switch (type) {
    case UIPedalType::ruvenna:
        return LogoEntry{"logo-ruvenna", &ruvennaColor};
    case UIPedalType::halvorn:
        return LogoEntry{"logo-halvorn", &OrvelColors::clrHalvorn};
    case UIPedalType::tessaly:
        return LogoEntry{"logo-tessaly", &tessalyColor};
    case UIPedalType::parrow:
        return LogoEntry{"logo-parrow", &parrowColor};
    case UIPedalType::osmuth:
        return LogoEntry{"logo-osmuth", &osmuthColor};
    case UIPedalType::cendral:
        return LogoEntry{"logo-cendral", &cendralColor};
    case UIPedalType::nimbrel:
        return LogoEntry{"logo-nimbrel", &nimbrelColor};
    case UIPedalType::wexley:
        return LogoEntry{"logo_wexley", &wexleyColor};
    case UIPedalType::quor:
        return LogoEntry{"logo_quor", &quorColor};
    case UIPedalType::dunmarch:
        return LogoEntry{"logo_dunmarch", &dunmarchColor};
    case UIPedalType::tobb:
        return LogoEntry{"logo_tobb", &tobbColor};
    case UIPedalType::lirra:
        return LogoEntry{"logo_lirra", &lirraColor};
    case UIPedalType::moorvale:
        return LogoEntry{"logo_moorvale", &moorvaleColor};
    case UIPedalType::hathervane:
        return LogoEntry{"hathervane", &hathervaneColor};
    case UIPedalType::cendralJQ:
        return LogoEntry{"logo-cendral_jq", &cendralColor};
    case UIPedalType::parrowJQ:
        return LogoEntry{"logo-1802", &parrowColor};
    default:
        return std::nullopt;
    }
}

QSizeF naturalSizeOf(const QString& name)
{
    QSvgRenderer renderer(QStringLiteral(":/images/%1.svg").arg(name));
    return renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
}

} // namespace

void LogoImageView::setImage(const QIcon& image, const QSizeF& naturalSize)
{
    image_ = image;
    naturalSize_ = image.isNull() ? QSizeF() : naturalSize;
    update();
}

void LogoImageView::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    image_.paint(&painter, rect());
}

PedalLogoView::PedalLogoView(QWidget* parent) : QWidget(parent) { commonInit(); }

void PedalLogoView::commonInit()
{
    borderView_ = new QWidget(this);
    borderView_->setObjectName(QStringLiteral("borderView"));
    createDefaultConstraints(borderView_, this, true, 0);
    logoImageView_ = new LogoImageView(borderView_);
    logoImageView_->setObjectName(QStringLiteral("logoImageView"));
}

void PedalLogoView::setSize(std::optional<double> width, std::optional<double> height)
{
    if (width) {
        setFixedWidth(qRound(*width));
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    if (height) {
        setFixedHeight(qRound(*height));
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    updateGeometry();
}

void PedalLogoView::setupUI(UIPedalType type)
{
    const auto entry = logoEntry(type);
    if (!entry)
        return;
    imageName_ = QString::fromLatin1(entry->image);
    LayerStyle::ensure(borderView_).cornerRadius = kPlateRadius;
    setIbBackgroundColor(borderView_, entry->color());
    logoImageView_->setImage(imageNamed(imageName_), naturalSizeOf(imageName_));
    borderView_->update();
    layoutLogo();
}

QSize PedalLogoView::sizeHint() const
{
    const QSizeF natural = logoImageView_->naturalSize();
    if (natural.isEmpty())
        return {2 * static_cast<int>(kLogoMargin), 0};
    return QSizeF(natural.width() + 2 * kLogoMargin, natural.height()).toSize();
}

void PedalLogoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutLogo();
}

void PedalLogoView::layoutLogo()
{
    // Centred on the plate, its own size while it fits between the margins,
    // shrunk with its proportions kept when it does not.
    const QSizeF natural = logoImageView_->naturalSize();
    if (natural.isEmpty()) {
        logoImageView_->setGeometry(0, 0, 0, 0);
        return;
    }
    const double room = std::max(0.0, width() - 2 * kLogoMargin);
    const double w = std::min(natural.width(), room);
    const double h = natural.height() * (w / natural.width());
    const QRectF logo((width() - w) / 2, (height() - h) / 2, w, h);
    logoImageView_->setGeometry(logo.toRect());
}
