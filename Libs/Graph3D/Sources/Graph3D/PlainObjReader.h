#pragma once

namespace Assimp {
class Importer;
}

namespace G3D {

// Gives `importer` a reader of its own for OBJ files in place of Assimp's:
// one that reads only the plain form tools/assets3d writes, and fails on any
// other file, which Assimp's own OBJ reader (in an importer without this
// one) then reads. The plain form is
//
//   # comments and blank lines anywhere
//   mtllib <file>           once, a file in the model's folder
//   o <name>                once
//   v x y z / vt u v / vn x y z    in any order
//   usemtl <material>       once, a material of the library
//   f a/a'/a" b/b'/b" c/c'/c"       triangles, every index given and in range
//
// with a library of one material: "newmtl <material>", then Kd, Ke, Pr and
// Pm once each. It builds the scene Assimp's reader builds from such a file
// (one vertex for each corner of each face, numbers read as Assimp reads
// them) without its two 16 MB line buffers for every file, and leaves the
// post-processing to Assimp, so a model read either way is the same.
void usePlainObjReader(Assimp::Importer& importer);

} // namespace G3D
