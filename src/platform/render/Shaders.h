// Embedded GLSL 330 sources of the renderer. The scene program is compiled once per
// quality level with QUALITY defined to 0, 1 or 2.
//
// Under a software rasteriser every per-pixel instruction counts, so work moves to the
// vertex stage wherever it is exact there: flat faces under a directional light are lit
// per vertex, the fog factor is linear in view depth (so interpolating it is exact), and
// the sky is a coarse screen grid coloured per vertex.
#pragma once

namespace platform::render::shaders {

// The sky's colour in a world direction. The band just below the horizon keeps the
// horizon colour, so that the ground fading out at the far plane meets it without a seam.
inline constexpr const char* kSkyFunction = R"(
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
vec3 skyColor(vec3 dir) {
    vec3 c = mix(uSkyHorizon, uSkyZenith, pow(clamp(dir.y, 0.0, 1.0), 0.6));
    return mix(c, uSkyGround, smoothstep(0.03, 0.25, -dir.y));
}
)";

inline constexpr const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec4 aColor;
// Per instance: every item is drawn instanced, so items sharing a mesh share a draw call.
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iTint;
layout(location = 8) in mat3 iNormalMatrix;

uniform mat4 uView;
uniform mat4 uProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;

#if QUALITY >= 1
uniform vec2 uFog;  // view depth where the fade starts, 1 / fade length
out float vFog;
#endif
#if QUALITY >= 2
uniform mat4 uShadowMatrix;
uniform float uNormalOffset;
uniform vec2 uShadowFade;
out vec3 vAmbient;
out vec3 vDirect;
out vec4 vShadowCoord;  // w: linear shadow fade, clamped per pixel
#else
out vec3 vColor;
#endif
out float vAlpha;

void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 n = normalize(iNormalMatrix * aNormal.xyz);
    vec4 color = aColor * iTint;
    float ndl = dot(n, uLightDir);
#if QUALITY == 0
    vec3 ambient = color.rgb * uAmbient;
    vec3 direct = color.rgb * uLightColor * max(ndl, 0.0);
#else
    // Hemisphere ambient and slightly wrapped diffuse: soft, no black sides.
    vec3 ambient = color.rgb * uAmbient * mix(0.7, 1.05, n.y * 0.5 + 0.5);
    vec3 direct = color.rgb * uLightColor * max((ndl + 0.15) / 1.15, 0.0);
#endif
    vec4 viewPos = uView * world;
    float depth = -viewPos.z;
#if QUALITY >= 1
    vFog = (depth - uFog.x) * uFog.y;
#endif
#if QUALITY >= 2
    vAmbient = ambient;
    vDirect = direct;
    // Sampling a little off the surface, along its normal, keeps it from shadowing itself.
    vShadowCoord.xyz = (uShadowMatrix * vec4(world.xyz + n * uNormalOffset, 1.0)).xyz;
    vShadowCoord.w = (depth - uShadowFade.x) * uShadowFade.y;
#else
    vColor = ambient + direct;
#endif
    vAlpha = color.a;
    gl_Position = uProj * viewPos;
}
)";

inline constexpr const char* kSceneFragment = R"(#version 330 core
#if QUALITY >= 1
in float vFog;
uniform vec3 uFogColor;
#endif
#if QUALITY >= 2
in vec3 vAmbient;
in vec3 vDirect;
in vec4 vShadowCoord;
uniform sampler2DShadow uShadowMap;
#else
in vec3 vColor;
#endif
in float vAlpha;

out vec4 fragColor;

void main() {
#if QUALITY >= 2
    // One bilinear comparison: the hardware filter gives a soft 2x2 edge. Outside the
    // map the border (depth 1) leaves everything lit.
    float lit = texture(uShadowMap, vShadowCoord.xyz);
    lit = mix(lit, 1.0, clamp(vShadowCoord.w, 0.0, 1.0));
    vec3 color = vAmbient + vDirect * lit;
#else
    vec3 color = vColor;
#endif
#if QUALITY >= 1
    float fog = clamp(vFog, 0.0, 1.0);
    color = mix(color, uFogColor, fog * fog * (3.0 - 2.0 * fog));
#endif
    fragColor = vec4(color, vAlpha);
}
)";

// A coarse grid of screen cells at the far plane, coloured per vertex; drawn after the
// opaque scene so only uncovered pixels pay for it.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProj;
uniform ivec2 uGrid;
out vec3 vColor;
void main() {
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID % 6;
    // Two triangles per cell: (0,0) (1,0) (1,1)  (0,0) (1,1) (0,1).
    ivec2 offset = ivec2(corner == 1 || corner == 2 || corner == 4 ? 1 : 0,
                         corner == 2 || corner == 4 || corner == 5 ? 1 : 0);
    ivec2 grid = ivec2(cell % uGrid.x, cell / uGrid.x) + offset;
    vec2 p = vec2(grid) / vec2(uGrid) * 2.0 - 1.0;
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInverseViewProj * vec4(p, -1.0, 1.0);
    vColor = skyColor(normalize(far.xyz / far.w - near.xyz / near.w));
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// The scene drawn smaller, stretched over the window by one triangle that covers it.
inline constexpr const char* kStretchVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 2.0 : 0.0, gl_VertexID == 2 ? 2.0 : 0.0);
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kStretchFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uScene, vUv).rgb, 1.0);
}
)";

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (iModel * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// A caster flattened onto the ground plane along the light: what it covers there is the
// ground in its shadow. Parts below the plane stay where they are (under the caster).
inline constexpr const char* kGroundShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec3 uLightTravel;  // pointing down
uniform float uGroundY;
uniform vec2 uShadowFade;
uniform vec2 uFog;
out float vFade;
out float vFog;
void main() {
    vec3 world = (iModel * vec4(aPosition, 1.0)).xyz;
    world.y = max(world.y, uGroundY);
    world += uLightTravel * ((world.y - uGroundY) / -uLightTravel.y);
    vec4 viewPos = uView * vec4(world, 1.0);
    vFade = (-viewPos.z - uShadowFade.x) * uShadowFade.y;
    vFog = (-viewPos.z - uFog.x) * uFog.y;
    gl_Position = uProj * viewPos;
}
)";

// Darkens the lit ground under a flattened caster to what the ambient light alone gives
// it, fading and under the fog as the scene program does: kept * (1 - lost) + fog * lost.
inline constexpr const char* kGroundShadowFragment = R"(#version 330 core
in float vFade;
in float vFog;
uniform vec3 uLost;  // the share of a lit ground pixel's colour the direct light gives
uniform vec3 uFogColor;
layout(location = 0, index = 0) out vec4 fragAdd;
layout(location = 0, index = 1) out vec4 fragKeep;
void main() {
    vec3 lost = uLost * (1.0 - clamp(vFade, 0.0, 1.0));
    float fog = clamp(vFog, 0.0, 1.0);
    fog = fog * fog * (3.0 - 2.0 * fog);
    fragAdd = vec4(uFogColor * fog * lost, 0.0);
    fragKeep = vec4(1.0 - lost, 1.0);
}
)";

}  // namespace platform::render::shaders
