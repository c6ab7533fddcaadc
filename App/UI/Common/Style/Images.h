#pragma once

#include <QIcon>
#include <QSizeF>
#include <QString>

// The image of that name among the application's own (":/images/<name>.svg");
// a null icon when there is none.
QIcon imageNamed(const QString& name);

// The drawing size the image of that name declares, read without drawing it;
// empty when there is no such image.
QSizeF imageNaturalSize(const QString& name);
