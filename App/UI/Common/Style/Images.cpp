#include "UI/Common/Style/Images.h"

#include "UI/Common/Support/MainThreadTable.h"

#include <QFile>
#include <QHash>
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
    // One icon per name also keeps the pixmaps it has drawn: a new icon reads
    // and draws its file again, which costs more than the rest of building a
    // small control.
    auto* cache = mainThreadTable<QString, QIcon>();
    if (cache)
        if (const auto found = cache->constFind(name); found != cache->constEnd())
            return *found;
    const QString path = imagePath(name);
    QIcon icon = path.isEmpty() ? QIcon() : QIcon(path);
    if (cache)
        cache->insert(name, icon);
    return icon;
}

QSizeF imageNaturalSize(const QString& name)
{
    const QString path = imagePath(name);
    if (path.isEmpty())
        return {};
    const QSvgRenderer renderer(path);
    return renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
}
