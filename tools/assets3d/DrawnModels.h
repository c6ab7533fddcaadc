#pragma once

// The models' drawn forms (Libs/Graph3D/Sources/Graph3D/DrawnModelFormat.h):
// each OBJ file read by Assimp with the 3D library's post-processing and
// written beside it as "<name>.drawn", which the program reads without Assimp.

#include <QString>
#include <QStringList>

namespace assets3d {

// Writes the drawn form of the OBJ file `objPath`; false, with why in `why`,
// for a model that is not one object of one triangle mesh with a material
// of colours and factors, or a file that cannot be read or written.
bool writeDrawnModel(const QString& objPath, QString* why = nullptr);

// Writes the drawn form of every OBJ file in `folder`, adding each that has
// none to `failures`.
void writeDrawnModels(const QString& folder, QStringList& failures);

} // namespace assets3d
