// The constant blocks every function may read, laid out (std140) byte for
// byte as the records the renderer sends (Graph3D/Constants.h,
// Graph3D/Material.h). Three-float vectors travel as vec4, whose fourth lane
// carries nothing. A block a function does not read is left out of its program.

layout(std140) uniform SceneBlock {
    mat4 cameraMatrix;
    mat4 identityMatrix;
    mat4 projectionMatrix;
    vec4 cameraPosition;
    vec4 lightPosition;
    vec4 lightInvertedDirection;
    float worldAngle;
} scene;

layout(std140) uniform ModelBlock {
    mat4 modelMatrix;
    mat3 normalMatrix; // three columns of 16 bytes each
    float objectId;
} model;

layout(std140) uniform LightBlock {
    vec4 position;
    mat4 lightMatrixA;
    mat4 lightMatrixB;
} light;

// The material's 144 bytes as 36 words: flags are single bytes, read by
// their byte offset; floats by their bits.
layout(std140) uniform MaterialBlock {
    uvec4 words[9];
} materialBlock;

layout(std140) uniform ArcBlock {
    vec4 progressForegroundColor;
    vec4 progressBackgroundColor;
    vec4 angles; // startAngle, rotationAngle (degrees), outerRadius, thickness
    float progressValue;
} arc;

uint materialWord(int byteOffset)
{
    return materialBlock.words[byteOffset / 16][(byteOffset % 16) / 4];
}

bool materialFlag(int byteOffset)
{
    return ((materialWord(byteOffset) >> uint((byteOffset % 4) * 8)) & 0xFFu) != 0u;
}

float materialFloat(int byteOffset)
{
    return uintBitsToFloat(materialWord(byteOffset));
}

vec3 materialVec3(int byteOffset)
{
    return vec3(materialFloat(byteOffset), materialFloat(byteOffset + 4), materialFloat(byteOffset + 8));
}

struct Material {
    bool isLit;
    bool useBaseTexture;
    bool useNormalMapTexture;
    bool useRoughnessTexture;
    bool useMetalicTexture;
    bool useEmissiveTexture;
    bool useShadowMap;
    vec3 color;
    float subsurface;
    float metallic;
    vec3 specularTint;
    float roughness;
    float anisotropicRotation;
    vec3 emissionColor;
    bool isEmit;
    bool isRaw;
    bool isRawShadow;
    vec3 bottomReflectionColor;
    bool isBottomReflectionEnabled;
    float gammaCorrection;
    bool isGlowing;
};

// A program made for one material's flags (MATERIAL_FLAGS, one bit each, in
// the order of Graph3D/Material.h) reads those it was made for
// (MATERIAL_FLAGS_KNOWN) as constants, so the compiler drops what they turn
// off; a software rasterizer otherwise runs every branch of a fragment under
// a mask. The others, and all of them without it, come from the block.
#ifdef MATERIAL_FLAGS
#define MATERIAL_FLAG_KNOWN(bit) ((uint(MATERIAL_FLAGS_KNOWN) & (1u << (bit))) != 0u)
#define MATERIAL_FLAG_SET(bit) ((uint(MATERIAL_FLAGS) & (1u << (bit))) != 0u)
#define MATERIAL_FLAG(byteOffset, bit) (MATERIAL_FLAG_KNOWN(bit) ? MATERIAL_FLAG_SET(bit) : materialFlag(byteOffset))
#else
#define MATERIAL_FLAG(byteOffset, bit) materialFlag(byteOffset)
#endif

Material readMaterial()
{
    Material m;
    m.isLit = MATERIAL_FLAG(0, 0);
    m.useBaseTexture = MATERIAL_FLAG(1, 1);
    m.useNormalMapTexture = MATERIAL_FLAG(2, 2);
    m.useRoughnessTexture = MATERIAL_FLAG(3, 3);
    m.useMetalicTexture = MATERIAL_FLAG(4, 4);
    m.useEmissiveTexture = MATERIAL_FLAG(5, 5);
    m.useShadowMap = MATERIAL_FLAG(6, 6);
    m.color = materialVec3(16);
    m.subsurface = materialFloat(32);
    m.metallic = materialFloat(36);
    m.specularTint = materialVec3(48);
    m.roughness = materialFloat(64);
    m.anisotropicRotation = materialFloat(68);
    m.emissionColor = materialVec3(80);
    m.isEmit = MATERIAL_FLAG(96, 7);
    m.isRaw = MATERIAL_FLAG(97, 8);
    m.isRawShadow = MATERIAL_FLAG(98, 9);
    m.bottomReflectionColor = materialVec3(112);
    m.isBottomReflectionEnabled = MATERIAL_FLAG(128, 10);
    m.gammaCorrection = materialFloat(132);
    m.isGlowing = MATERIAL_FLAG(136, 11);
    return m;
}

// A linear colour as the view's plain RGBA8 target shows it.
vec3 encodeOutput(vec3 linearColor, float gammaCorrection)
{
    return pow(max(linearColor, vec3(0.0)), vec3(1.0 / max(gammaCorrection, 0.001)));
}
