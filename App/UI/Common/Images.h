#pragma once

#include <QIcon>
#include <QString>

// The image of that name among the application's own (":/images/<name>.svg");
// a null icon when there is none.
QIcon imageNamed(const QString& name);
