#version 330 core
// The texture as it is, encoded for the view's target.

#include "blocks.glsl"

in vec2 vTexCoord;

uniform sampler2D diffuseTexture; // unit 0

layout(location = 0) out vec4 fragColor;

const float Gamma = 2.2;

void main()
{
    vec4 texel = texture(diffuseTexture, vTexCoord);
    fragColor = vec4(encodeOutput(texel.rgb, Gamma), texel.a);
}
