#version 330 core
// The depth seen from the light, as a grey level.

in float vDepth;

layout(location = 0) out vec4 fragColor;

void main()
{
    fragColor = vec4(vec3(vDepth), 1.0);
}
