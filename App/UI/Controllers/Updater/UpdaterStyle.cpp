/*
 * Finds a device model's picture and proportions by its code and draws the picture into a label.
 * aspectRatio() remembers its answers for the life of the process, while each DevicePicture
 * remembers what it last drew and skips a repeat.
 */
#include "UI/Controllers/Updater/UpdaterStyle.h"

#include "Controllers/Updater/UpdaterTexts.h"
#include "UI/Common/Style/Images.h"

#include <QHash>
#include <QLabel>

#include <cmath>

QIcon UpdaterStyle::deviceImage(unsigned fidpid)
{
    const std::string name = UpdaterUI::deviceImageName(fidpid);
    return name.empty() ? QIcon() : imageNamed(QString::fromStdString(name));
}

double UpdaterStyle::aspectRatio(unsigned fidpid)
{
    // The views ask at every report of the device; a picture's file is read once.
    static QHash<unsigned, double> known;
    // A ratio of 0 is remembered too, so a code without a picture is looked up once.
    if (const auto found = known.constFind(fidpid); found != known.constEnd())
        return *found;
    const std::string name = UpdaterUI::deviceImageName(fidpid);
    const QSizeF size = name.empty() ? QSizeF() : imageNaturalSize(QString::fromStdString(name));
    const double ratio = size.height() > 0 ? size.width() / size.height() : 0;
    known.insert(fidpid, ratio);
    return ratio;
}

bool DevicePicture::show(QLabel* label, unsigned fidpid, int height)
{
    const qreal scale = label->devicePixelRatioF();
    if (fidpid == fidpid_ && height == height_ && scale == scale_)
        return true;
    const QIcon picture = UpdaterStyle::deviceImage(fidpid);
    // The memory is reset on failure because the caller may clear the label; the earlier model is
    // then drawn afresh when it returns.
    if (picture.isNull()) {
        *this = DevicePicture();
        return false;
    }
    fidpid_ = fidpid;
    height_ = height;
    scale_ = scale;
    // A ratio of 0.5 at height 160 asks for 80 by 160 points; the scale adds the pixels for a
    // dense screen.
    const QSize size(static_cast<int>(std::lround(height * UpdaterStyle::aspectRatio(fidpid))), height);
    label->setPixmap(picture.pixmap(size, scale));
    return true;
}
