/*
 * Shows a model's logo centred on a coloured plate. setupUI looks up the image and the plate
 * colour by model and reads the logo's natural size from its SVG file. That size then drives both
 * the size hint and layoutLogo, which runs for each new logo and on each resize.
 */
#include "UI/Common/Widgets/PedalLogoView.h"

#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <utility>

namespace {

// The logo keeps at least this much plate on its left and its right.
constexpr double kLogoMargin = 6;
constexpr double kPlateRadius = 2;

QSizeF naturalSizeOf(const QString& name)
{
    // The size is read from the file because the icon is passed on without one. A file that cannot
    // be read gives an empty size, and layoutLogo then collapses the logo to nothing.
    QSvgRenderer renderer(QStringLiteral(":/images/%1.svg").arg(name));
    return renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
}

} // namespace

void LogoImageView::setImage(const QIcon& image, const QSizeF& naturalSize)
{
    image_ = image;
    // A null image drops the size too, so an empty natural size also stands for "no picture".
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
    // The logo is a child of the plate, while layoutLogo measures this view; the two must cover
    // the same rectangle for the logo to be centred.
    logoImageView_ = new LogoImageView(borderView_);
    logoImageView_->setObjectName(QStringLiteral("logoImageView"));
}

void PedalLogoView::setSize(std::optional<double> width, std::optional<double> height)
{
    if (width) {
        setFixedWidth(qRound(*width));
    } else {
        // Zero and QWIDGETSIZE_MAX are Qt's default limits, so they undo an earlier setFixedWidth.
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
    // The models without a plate (the Tivik) show none.
    const auto plate = UIPedalTypeHelper::logoPlateColor(type);
    if (!plate)
        return;
    imageName_ = UIPedalTypeHelper::logoImageName(type);
    LayerStyle::ensure(borderView_).cornerRadius = kPlateRadius;
    setIbBackgroundColor(borderView_, *plate);
    logoImageView_->setImage(imageNamed(imageName_), naturalSizeOf(imageName_));
    borderView_->update();
    layoutLogo();
}

QSize PedalLogoView::sizeHint() const
{
    const QSizeF natural = logoImageView_->naturalSize();
    if (natural.isEmpty())
        return {2 * static_cast<int>(kLogoMargin), 0};
    // A logo of 40 by 12 asks for 52 by 12.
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
    // This return also keeps a zero width out of the division below.
    if (natural.isEmpty()) {
        logoImageView_->setGeometry(0, 0, 0, 0);
        return;
    }
    const double room = std::max(0.0, width() - 2 * kLogoMargin);
    // Only the width limits the size. On a plate 60 wide, an 80 by 20 logo has 48 of room, so it
    // becomes 48 by 12 and starts at x = 6.
    const double w = std::min(natural.width(), room);
    const double h = natural.height() * (w / natural.width());
    const QRectF logo((width() - w) / 2, (height() - h) / 2, w, h);
    logoImageView_->setGeometry(logo.toRect());
}
