#include "UI/Common/Images.h"

#include <QFile>
#include <QSvgRenderer>

namespace {

// The resource of the name; empty when there is none.
QString imagePath(const QString& name)
{
    const QString path = QStringLiteral(":/images/%1.svg").arg(name);
    // A name is one file of the images folder, never a path.
    if (name.isEmpty() || name.contains(u'/') || !QFile::exists(path))
        return {};
    return path;
}

} // namespace

QIcon imageNamed(const QString& name)
{
    const QString path = imagePath(name);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QSizeF imageNaturalSize(const QString& name)
{
    const QString path = imagePath(name);
    if (path.isEmpty())
        return {};
    const QSvgRenderer renderer(path);
    return renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
}
