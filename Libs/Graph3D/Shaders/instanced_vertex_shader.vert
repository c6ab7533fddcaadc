#version 330 core
// The vertex function of every scene object (the Instanced pipeline): projection * camera * model.

#include "blocks.glsl"

layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 textureCoordinate;
layout(location = 3) in vec3 normal;
layout(location = 4) in vec3 tangent;
layout(location = 5) in vec3 bitangent;

out vec3 vWorldPosition;
out vec3 vEyePosition;
out vec3 vNormal;
out vec3 vTangent;
out vec3 vBitangent;
out vec2 vTexCoord;
out vec4 vColor;
flat out float vObjectId;

void main()
{
    vec4 world = model.modelMatrix * vec4(position, 1.0);
    gl_Position = scene.projectionMatrix * scene.cameraMatrix * world;
    vWorldPosition = world.xyz;
    // The camera matrix moves the world before projection: the eye sits where it takes the origin from.
    // The matrix is affine, so its 3 x 3 part alone needs inverting, which costs every vertex far less.
    vEyePosition = inverse(mat3(scene.cameraMatrix)) * -scene.cameraMatrix[3].xyz;
    vNormal = model.normalMatrix * normal;
    vTangent = model.normalMatrix * tangent;
    vBitangent = model.normalMatrix * bitangent;
    vTexCoord = textureCoordinate;
    vColor = color;
    vObjectId = model.objectId;
}
