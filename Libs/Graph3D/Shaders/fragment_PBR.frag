#version 330 core
// Metallic-roughness shading (GGX distribution, Smith geometry, Schlick
// Fresnel) of every scene object: the first light shines from
// lightInvertedDirection, the environment cube (turned by worldAngle about y)
// lights the normal for diffuse and the reflection for specular.

#include "blocks.glsl"

in vec3 vWorldPosition;
in vec3 vEyePosition;
in vec3 vNormal;
in vec3 vTangent;
in vec3 vBitangent;
in vec2 vTexCoord;
in vec4 vColor;
flat in float vObjectId;

uniform sampler2D diffuseTexture;   // unit 0: base colour
uniform sampler2D metRoEmTexture;   // unit 1: red metalness, green roughness, blue emission
uniform sampler2D normalTexture;    // unit 2: tangent-space normals
uniform sampler2D shadowMapTexture; // unit 3: occlusion
uniform samplerCube worldTexture;   // unit 4: the environment

layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 fragObjectId;

const float PI = 3.14159265;
const vec3 LightRadiance = vec3(3.0);

vec3 turnAboutY(vec3 v, float angle)
{
    float c = cos(angle);
    float s = sin(angle);
    return vec3(c * v.x + s * v.z, v.y, -s * v.x + c * v.z);
}

// The environment's texels hold the square roots of linear colours
// (Graph3D::buildEnvironmentTexture): squared, they are linear again.
vec3 environment(vec3 direction)
{
    vec3 root = texture(worldTexture, turnAboutY(direction, scene.worldAngle)).rgb;
    return root * root;
}

float distributionGGX(float nDotH, float roughness)
{
    float a = roughness * roughness;
    float a2 = a * a;
    float d = nDotH * nDotH * (a2 - 1.0) + 1.0;
    return a2 / max(PI * d * d, 1e-6);
}

float geometrySchlickGGX(float nDotX, float k)
{
    return nDotX / (nDotX * (1.0 - k) + k);
}

float geometrySmith(float nDotV, float nDotL, float roughness)
{
    float r = roughness + 1.0;
    float k = r * r / 8.0;
    return geometrySchlickGGX(nDotV, k) * geometrySchlickGGX(nDotL, k);
}

// (1 − cosθ)⁵ by products: pow would take a logarithm and an exponential.
float fifthPowerOfComplement(float cosTheta)
{
    float x = 1.0 - cosTheta;
    float x2 = x * x;
    return x2 * x2 * x;
}

vec3 fresnelSchlick(float cosTheta, vec3 f0)
{
    return f0 + (1.0 - f0) * fifthPowerOfComplement(cosTheta);
}

vec3 fresnelSchlickRoughness(float cosTheta, vec3 f0, float roughness)
{
    return f0 + (max(vec3(1.0 - roughness), f0) - f0) * fifthPowerOfComplement(cosTheta);
}

// The split-sum environment term, by an analytic fit in place of a lookup table.
vec2 environmentBRDF(float nDotV, float roughness)
{
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * nDotV)) * r.x + r.y;
    return vec2(-1.04, 1.04) * a004 + r.zw;
}

void main()
{
    Material m = readMaterial();
    fragObjectId = vec4(vObjectId, 0.0, 0.0, 1.0);

    // A raw shadow only darkens what lies behind it, as much as its texture is dark and opaque.
    if (m.isRawShadow) {
        vec4 shadow = texture(diffuseTexture, vTexCoord);
        float darkness = shadow.a * (1.0 - dot(shadow.rgb, vec3(0.2126, 0.7152, 0.0722)));
        fragColor = vec4(0.0, 0.0, 0.0, darkness);
        return;
    }

    vec4 base = vec4(m.color, 1.0);
    if (m.useBaseTexture) {
        // Base images hold encoded colours: decoded as the output is encoded.
        base = texture(diffuseTexture, vTexCoord);
        base.rgb = pow(base.rgb, vec3(max(m.gammaCorrection, 0.001)));
    }
    vec3 metRoEm = texture(metRoEmTexture, vTexCoord).rgb;
    float metallic = m.useMetalicTexture ? metRoEm.r : m.metallic;
    float roughness = clamp(m.useRoughnessTexture ? metRoEm.g : m.roughness, 0.04, 1.0);
    float emission = m.useEmissiveTexture ? metRoEm.b : 0.0;

    vec3 n = normalize(vNormal);
    if (m.useNormalMapTexture) {
        vec3 tangentNormal = texture(normalTexture, vTexCoord).xyz * 2.0 - 1.0;
        mat3 tbn = mat3(normalize(vTangent), normalize(vBitangent), n);
        n = normalize(tbn * tangentNormal);
    }

    vec3 rgb;
    if (!m.isLit) {
        rgb = base.rgb;
    } else {
        vec3 v = normalize(vEyePosition - vWorldPosition);
        vec3 l = normalize(scene.lightInvertedDirection.xyz);
        vec3 h = normalize(v + l);
        float nDotV = max(dot(n, v), 1e-4);
        float nDotL = max(dot(n, l), 0.0);
        float nDotH = max(dot(n, h), 0.0);
        float hDotV = max(dot(h, v), 0.0);

        vec3 f0 = mix(vec3(0.04) * m.specularTint, base.rgb, metallic);

        vec3 f = fresnelSchlick(hDotV, f0);
        vec3 specular = distributionGGX(nDotH, roughness) * geometrySmith(nDotV, nDotL, roughness) * f /
                        max(4.0 * nDotV * nDotL, 1e-4);
        vec3 kd = (1.0 - f) * (1.0 - metallic);
        vec3 direct = (kd * base.rgb / PI + specular) * LightRadiance * nDotL;

        vec3 fa = fresnelSchlickRoughness(nDotV, f0, roughness);
        vec3 kda = (1.0 - fa) * (1.0 - metallic);
        vec2 brdf = environmentBRDF(nDotV, roughness);
        vec3 ambient = kda * base.rgb * environment(n) + environment(reflect(-v, n)) * (f0 * brdf.x + brdf.y);

        float occlusion = m.useShadowMap ? texture(shadowMapTexture, vTexCoord).r : 1.0;
        rgb = (m.isRaw ? ambient : direct + ambient) * occlusion;
    }

    if (m.isEmit)
        rgb += m.emissionColor;
    rgb += m.emissionColor * emission;

    float alpha = base.a;
    if (m.isGlowing) {
        // A soft halo: strongest at the centre of the texture, gone at its edge.
        float glow = 1.0 - smoothstep(0.0, 0.5, distance(vTexCoord, vec2(0.5)));
        glow *= glow;
        rgb += m.emissionColor * glow;
        alpha *= glow;
    }
    if (m.isBottomReflectionEnabled)
        rgb += m.bottomReflectionColor * max(-n.y, 0.0);

    fragColor = vec4(encodeOutput(rgb, m.gammaCorrection), alpha);
}
