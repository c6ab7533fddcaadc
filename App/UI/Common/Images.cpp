#include "UI/Common/Images.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSvgRenderer>
#include <QThread>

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

// The images named so far on the main thread, for the application object's
// lifetime. One icon per name also keeps the pixmaps it has drawn: a new icon
// reads and draws its file again, which costs more than the rest of building
// a small control.
class ImageCache : public QObject {
public:
    using QObject::QObject;
    QHash<QString, QIcon> icons;
};

ImageCache* mainThreadCache()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    static QPointer<ImageCache> cache;
    if (!cache)
        cache = new ImageCache(app);
    return cache;
}

} // namespace

QIcon imageNamed(const QString& name)
{
    ImageCache* cache = mainThreadCache();
    if (cache)
        if (const auto found = cache->icons.constFind(name); found != cache->icons.constEnd())
            return *found;
    const QString path = imagePath(name);
    QIcon icon = path.isEmpty() ? QIcon() : QIcon(path);
    if (cache)
        cache->icons.insert(name, icon);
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
