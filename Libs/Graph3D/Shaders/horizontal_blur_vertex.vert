#version 330 core
// A blur pass over a textured rectangle, horizontally: projection * camera * model.

#include "blocks.glsl"

layout(location = 0) in vec3 position;
layout(location = 1) in vec2 textureCoordinate;

out vec2 vTexCoord;
flat out vec2 vBlurStep; // one texel's direction

void main()
{
    gl_Position = scene.projectionMatrix * scene.cameraMatrix * model.modelMatrix * vec4(position, 1.0);
    vTexCoord = textureCoordinate;
    vBlurStep = vec2(1.0, 0.0);
}
