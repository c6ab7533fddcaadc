#version 330 core
// Plain diffuse shading of the material's colour under the first light.

#include "blocks.glsl"

in vec3 vNormal;
in vec2 vTexCoord;
flat in float vObjectId;

uniform sampler2D diffuseTexture;

layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 fragObjectId;

void main()
{
    Material m = readMaterial();
    vec4 base = m.useBaseTexture ? texture(diffuseTexture, vTexCoord) : vec4(m.color, 1.0);
    vec3 rgb = base.rgb;
    if (m.isLit) {
        float nDotL = max(dot(normalize(vNormal), normalize(scene.lightInvertedDirection.xyz)), 0.0);
        rgb *= 0.2 + 0.8 * nDotL;
    }
    if (m.isEmit)
        rgb += m.emissionColor;
    fragColor = vec4(encodeOutput(rgb, m.gammaCorrection), base.a);
    fragObjectId = vec4(vObjectId, 0.0, 0.0, 1.0);
}
