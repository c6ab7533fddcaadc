#version 330 core
// Depth only, seen from the light: light matrices * model.

#include "blocks.glsl"

layout(location = 0) in vec3 position;

void main()
{
    gl_Position = light.lightMatrixA * light.lightMatrixB * model.modelMatrix * vec4(position, 1.0);
}
