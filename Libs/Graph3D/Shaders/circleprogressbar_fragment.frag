#version 330 core
// A circular progress arc on the texture square: a ring outerRadius out and
// thickness wide, starting at startAngle and spanning rotationAngle degrees
// clockwise (angles from +x, texture v pointing down, so 90 is straight
// down); its first progressValue of the span takes the foreground colour, the
// rest the background, and outside the ring nothing is drawn. The colours are
// given as they are to be shown.

#include "blocks.glsl"

in vec2 vTexCoord;

layout(location = 0) out vec4 fragColor;

void main()
{
    vec2 p = vTexCoord - vec2(0.5);
    float radius = length(p);
    float outer = arc.angles.z;
    float inner = outer - arc.angles.w;
    float edge = max(fwidth(radius), 1e-4);
    float ring = smoothstep(inner - edge, inner + edge, radius) * (1.0 - smoothstep(outer - edge, outer + edge, radius));

    float angle = degrees(atan(p.y, p.x));
    float along = mod(angle - arc.angles.x, 360.0);
    if (ring <= 0.0 || along > arc.angles.y)
        discard;
    vec4 color = along <= arc.progressValue * arc.angles.y ? arc.progressForegroundColor : arc.progressBackgroundColor;
    fragColor = vec4(color.rgb, color.a * ring);
}
