#version 330 core
// A hard shadow: half dark where the light's depth map holds something nearer the light.

in vec4 vLightSpacePosition;

uniform sampler2D shadowMapTexture; // unit 3: the depth seen from the light

layout(location = 0) out vec4 fragColor;

void main()
{
    vec3 p = vLightSpacePosition.xyz / vLightSpacePosition.w * 0.5 + 0.5;
    float nearest = texture(shadowMapTexture, p.xy).r;
    bool inside = all(greaterThanEqual(p, vec3(0.0))) && all(lessThanEqual(p, vec3(1.0)));
    float shadowed = inside && p.z - 0.002 > nearest ? 0.5 : 0.0;
    fragColor = vec4(0.0, 0.0, 0.0, shadowed);
}
