#version 330 core
// An object seen from the light: light matrices * model.

#include "blocks.glsl"

layout(location = 0) in vec3 position;

out float vDepth;

void main()
{
    gl_Position = light.lightMatrixA * light.lightMatrixB * model.modelMatrix * vec4(position, 1.0);
    vDepth = gl_Position.z / gl_Position.w * 0.5 + 0.5;
}
