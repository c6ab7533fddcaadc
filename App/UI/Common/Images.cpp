#include "UI/Common/Images.h"

#include <QFile>

QIcon imageNamed(const QString& name)
{
    const QString path = QStringLiteral(":/images/%1.svg").arg(name);
    // A name is one file of the images folder, never a path.
    if (name.isEmpty() || name.contains(u'/') || !QFile::exists(path))
        return {};
    return QIcon(path);
}
