#pragma once

// The drawn form of a model: what the general reader (GeneralModelReader.h)
// makes of an OBJ file and its material library, post-processed for drawing,
// written at build time beside the OBJ file as "<name>.drawn" by the asset
// generator (tools/assets3d), so that the program reads it without a model
// importer. Header only: the generator, which the library's build depends
// on, writes it without linking the library.
//
// The file, every number in the byte order of the machine it was built on:
//
//   magic                "ORVDRAWN", then the format's version (u32)
//   the OBJ file's size (u64) and digest (u64), those of its material library
//   the material library's file name, the object's name   (u32 length, bytes)
//   the material's values present (u32 mask of Value), then Kd r g b, Ke r g b,
//                        Pr, Pm (f32 each; zero where absent)
//   vertex count, index count (u32 each)
//   every vertex: position x y z, texture coordinate u v, normal x y z,
//                 tangent x y z, bitangent x y z (f32 each)
//   every index (u32), three to a triangle
//   the mesh's box: min x y z, max x y z (f32 each)
//
// The reader takes the file only for the OBJ file and material library it
// was made from: the same sizes and digests.

#include <assimp/postprocess.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace G3D::drawn {

inline constexpr std::string_view magic = "ORVDRAWN";
inline constexpr std::uint32_t version = 1;
inline constexpr const char* extension = "drawn";

// What the general reader does to every model it reads: triangles, shared
// vertices, tangents, boxes, v running down.
inline constexpr unsigned postProcessing = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                           aiProcess_CalcTangentSpace | aiProcess_GenBoundingBoxes | aiProcess_FlipUVs;

enum Value : std::uint32_t { Diffuse = 1, Emissive = 2, Roughness = 4, Metallic = 8 };

inline constexpr std::size_t floatsPerVertex = 14;
// Names longer than this are no names the generator writes.
inline constexpr std::uint32_t longestName = 4096;
// The largest drawn file read: a model ten times the largest the generator writes.
inline constexpr std::size_t largestFile = std::size_t(256) << 20;

// The digest of a source file's bytes: FNV-1a's step over eight bytes at a
// time, then over the last few one by one.
inline std::uint64_t digest(const unsigned char* bytes, std::size_t size)
{
    constexpr std::uint64_t prime = 0x100000001b3ull;
    std::uint64_t hash = 0xcbf29ce484222325ull ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * prime;
        hash ^= hash >> 29;
    }
    for (; i < size; ++i)
        hash = (hash ^ bytes[i]) * prime;
    return hash;
}

} // namespace G3D::drawn
