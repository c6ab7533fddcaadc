/*
 * Finds the resource folder, trying the override, then the installed layout, then the build tree,
 * and turns a resource's name into the path of an existing file there.
 */
#include "Graph3D/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace G3D {

QString Preferences::resourceFolder()
{
    if (!resourceRoot.isEmpty())
        return QDir(resourceRoot).absolutePath();
    // Qt knows the program's folder only once an application object exists; without one the
    // working folder stands in.
    const QDir programFolder(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                          : QDir::currentPath());
    // Installed: <prefix>/bin/orvel reads <prefix>/share/orvel/3d. In a build
    // tree the files are written beside the program.
    const QString installed = QDir::cleanPath(programFolder.absoluteFilePath(QStringLiteral("../share/orvel/3d")));
    if (QFileInfo(installed).isDir())
        return installed;
    return programFolder.absoluteFilePath(QStringLiteral("resources/3d"));
}

QString Preferences::resourcePath(const QString& kind, const QString& name, const QString& ext)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String("..") || name == QLatin1String(".") || ext.contains(QLatin1Char('/')))
        return {};
    // "cube" with "png" gives cube.png; an empty extension leaves the name bare.
    const QString file = ext.isEmpty() ? name : name + QLatin1Char('.') + ext;
    const QString path = QDir(resourceFolder()).absoluteFilePath(kind + QLatin1Char('/') + file);
    const QFileInfo info(path);
    // A folder of that name does not count.
    return info.isFile() ? path : QString();
}

} // namespace G3D
