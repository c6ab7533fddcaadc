#pragma once

#include "Graph3D/BoundingBox.h"
#include "Graph3D/Material.h"
#include "Graph3D/Vertex.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace G3D {

// A material texture's file, read where the model is parsed and uploaded
// with the mesh; none where the material names none, and an empty path for
// a file outside the resource folder.
struct MaterialImage {
    std::optional<QString> path;
    QImage image;
    std::string error;
    bool decoded = false;

    void decode();
};

// Which reader ParsedModel::read may use.
enum class ModelReader {
    // The model's drawn form (DrawnModelFormat.h) where it was made from the
    // file as it is, the general reader (GeneralModelReader.h) for any other.
    Any,
    // The general reader.
    General,
};

// A model file turned into vertex and index data, without OpenGL: what a
// worker thread hands to the thread that uploads it.
struct ParsedModel {
    struct Range {
        std::size_t first = 0;
        std::size_t count = 0;
        Material material;
        // Base colour, normals, metalness, roughness, emission.
        std::array<MaterialImage, 5> images;
    };
    struct Object {
        std::string name;
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<Range> ranges;
        std::optional<BoundingBox> box;
    };
    // Why the file gave no scene; empty when it gave one.
    std::string failure;
    std::vector<Object> objects;
    // Whether the model was read from its drawn form.
    bool readDrawn = false;

    // Reads `path`, post-processed for drawing (triangles, shared vertices,
    // tangents, boxes, v running down).
    static ParsedModel read(const QString& path, ModelReader reader = ModelReader::Any);
    // The drawn form written beside the OBJ file `path`; none where there is
    // none, or it is not whole, or it was made from other bytes than the
    // OBJ file's and its material library's.
    static std::optional<ParsedModel> readDrawnForm(const QString& path);
};

} // namespace G3D
