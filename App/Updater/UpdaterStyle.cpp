#include "Updater/UpdaterStyle.h"

#include "Controllers/Updater/UpdaterTexts.h"
#include "UI/Common/Images.h"

QIcon UpdaterStyle::deviceImage(unsigned fidpid)
{
    const std::string name = UpdaterUI::deviceImageName(fidpid);
    return name.empty() ? QIcon() : imageNamed(QString::fromStdString(name));
}

double UpdaterStyle::aspectRatio(const QIcon& image)
{
    if (image.isNull())
        return 0;
    // An SVG icon answers its drawing's own size scaled to fit the one asked.
    const QSize size = image.actualSize(QSize(1000, 1000));
    return size.height() > 0 ? static_cast<double>(size.width()) / size.height() : 0;
}
