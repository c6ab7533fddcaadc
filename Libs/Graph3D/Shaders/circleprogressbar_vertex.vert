#version 330 core
// A mesh carrying a progress arc: projection * camera * model.

#include "blocks.glsl"

layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 textureCoordinate;

out vec2 vTexCoord;

void main()
{
    gl_Position = scene.projectionMatrix * scene.cameraMatrix * model.modelMatrix * vec4(position, 1.0);
    vTexCoord = textureCoordinate;
}
