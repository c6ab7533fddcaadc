#version 330 core
// An object seen by the camera, and where it lies in the light's view.

#include "blocks.glsl"

layout(location = 0) in vec3 position;

out vec4 vLightSpacePosition;

void main()
{
    vec4 world = model.modelMatrix * vec4(position, 1.0);
    gl_Position = scene.projectionMatrix * scene.cameraMatrix * world;
    vLightSpacePosition = light.lightMatrixA * light.lightMatrixB * world;
}
