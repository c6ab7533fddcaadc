#version 330 core
// A nine-tap Gaussian blur along the pass's direction.

in vec2 vTexCoord;
flat in vec2 vBlurStep;

uniform sampler2D diffuseTexture; // unit 0: the texture blurred

layout(location = 0) out vec4 fragColor;

const float Weights[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);

void main()
{
    vec2 texel = vBlurStep / vec2(textureSize(diffuseTexture, 0));
    vec4 sum = texture(diffuseTexture, vTexCoord) * Weights[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture(diffuseTexture, vTexCoord + texel * float(i)) * Weights[i];
        sum += texture(diffuseTexture, vTexCoord - texel * float(i)) * Weights[i];
    }
    fragColor = sum;
}
