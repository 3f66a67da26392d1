// The 3D renderer: draws a FrameDesc into the current GL context's default framebuffer.
//
// Needs a current OpenGL 3.3 core context (a Window) for its whole life, on the thread
// that made it. Never constructed by a headless engine.
//
// Quality levels (setQuality takes effect on the next render and frees or allocates the
// GPU buffers the level needs right away):
//   0 low     simple Lambert lighting, no fog, no shadows; items with minQuality > 0 skipped
//   1 medium  every item, soft hemisphere lighting, distant objects fade into the horizon
//   2 high    medium plus a filtered shadow map fitted to the camera's view, and
//             multisample anti-aliasing when RendererDef::antiAliasing is on (over a
//             ground, flattened casters instead of the map: see below); where the map
//             shades the frame, in a window larger than RendererDef::highScenePixels
//             the scene is drawn at that many pixels and stretched to the window, since
//             every shaded pixel samples the map
//
// The shadow map a frame samples is drawn at the end of an earlier frame, every second
// one, so that its rasterisation overlaps the next frame's work instead of stalling it:
// shadows of moving items trail by one or two frames. The first frame at quality 2, a
// camera jump of more than two metres and any change of light direction draw the map at
// once instead.
//
// Per frame: items outside the view are culled by their world bounds, opaque items that
// share a Mesh are drawn in one instanced call (so share meshes between items: every draw
// call is expensive under a software rasteriser), then the sky fills what is left, then
// items with tint alpha below 1 are blended far to near.
//
// Shadows at quality 2, over a ground (DrawItem::ground): the ground is drawn after the
// other opaque items, lit as at quality 1, and then every caster is drawn flattened onto
// the ground's plane along the light, blended so that it leaves of each ground pixel what
// the ambient light alone gives it (fading out and under the fog as the map's shadows
// did); the stencil counts the pixels so that overlapping casters darken them once. Only
// the shadow's pixels pay for it, where a map is sampled in every shaded pixel (the
// ground is most of them). Nothing else receives a shadow then, and no map is drawn: the
// raised parts are lit as at quality 1. These shadows follow their casters in the same
// frame and have hard edges. A frame without a ground item, or with the sun within
// about six degrees of the horizon, takes the shadow map as below.
//
// After render() the default framebuffer is bound with a full viewport, depth writes
// on, blending off and no program bound, so an overlay (the UI) can draw straight on top.
#pragma once

#include "platform/render/FrameDesc.h"
#include "platform/render/GlObject.h"
#include "platform/render/ShaderProgram.h"

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::render {

struct RendererDef {
    int quality = 1;
    int shadowMapSize = 1024;      // 2048 cost 2-6 ms more per frame on llvmpipe
    float shadowDistance = 40.0f;  // metres from the camera that receive shadows
    bool antiAliasing = false;     // multisampling at quality 2: 2-3 times the frame on llvmpipe
    int samples = 4;
    // Quality 2 draws a scene the shadow map shades (no ground, or a low sun) at no more
    // pixels than this: at 1920x1080 two thirds of the size, a third more frames under
    // llvmpipe (a 1600x900 budget bought nothing measurable). Over a ground, where the
    // shadows are flattened casters, the stretch would cost more than the smaller
    // scene saves. 1280x720 and smaller windows are drawn at their own size.
    int highScenePixels = 1280 * 720;
};

struct FrameStats {
    int drawCalls = 0;  // main pass, sky included
    int shadowDrawCalls = 0;
    int groundShadowDrawCalls = 0;  // casters flattened onto the ground
    int culled = 0;                 // items outside the view or below the quality level
    std::size_t triangles = 0;
    bool stretched = false;  // the scene drawn smaller and stretched over the window
};

class Renderer {
public:
    explicit Renderer(const RendererDef& def = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Values outside 0..2 are clamped, with a warning.
    void setQuality(int quality);
    int quality() const { return quality_; }

    void render(const FrameDesc& frame);

    const FrameStats& lastFrameStats() const { return stats_; }

    static constexpr int kMaxQuality = 2;

private:
    struct SceneUniforms;

    // An offscreen colour and depth target: multisampled, or smaller than the window
    // (its colour then a texture, stretched by a draw: llvmpipe's scaling blit costs
    // several times as much).
    struct Target {
        GlObject framebuffer;
        GlObject color;
        GlObject depth;
        glm::ivec2 size{0};
        explicit operator bool() const { return static_cast<bool>(framebuffer); }
    };
    // Makes `target` `size` big with `samples` (0: none); false, with the target
    // released, when the driver cannot.
    static bool makeTarget(Target& target, glm::ivec2 size, int samples);

    // Releases what the quality level does not use; resets a failed shadow map.
    void fitResourcesToQuality();
    // Makes the shadow maps on their first use; false when the driver cannot (said once).
    bool ensureShadowMaps();
    void ensureTarget(glm::ivec2 size, bool mapShaded);
    // The size the scene is drawn at in a window of `size`.
    glm::ivec2 sceneSize(glm::ivec2 size, bool mapShaded) const;
    // Light view-projection covering the shadowed slice of the view; `center` receives
    // the middle of that slice.
    glm::mat4 fitShadow(const FrameDesc& frame, float aspect, glm::vec3& center) const;

    RendererDef def_;
    int quality_ = 1;
    std::array<std::unique_ptr<ShaderProgram>, kMaxQuality + 1> scene_;
    std::array<std::unique_ptr<SceneUniforms>, kMaxQuality + 1> sceneUniforms_;
    ShaderProgram sky_;
    ShaderProgram depth_;
    ShaderProgram groundShadow_;
    ShaderProgram stretch_;
    GlObject emptyVao_;

    // Quality 2 only. Two maps: one is sampled while the other is drawn for the next
    // frame, so the rasteriser never waits on a map still in use.
    struct ShadowMap {
        GlObject texture;
        GlObject framebuffer;
        glm::mat4 lightViewProj{1.0f};
        glm::vec3 center{0.0f};  // of the shadowed area, to notice camera jumps
        glm::vec3 lightDirection{0.0f};
        bool valid = false;
    };
    // The mesh `item` casts its shadow with at this quality level; null when it casts none
    // (translucent, switched off, or skipped at this level).
    const Mesh* casterOf(const DrawItem& item) const;
    void drawShadowMap(const FrameDesc& frame, float aspect, ShadowMap& map);
    std::array<ShadowMap, 2> shadowMaps_;
    bool shadowMapsFailed_ = false;
    int shadowRead_ = 0;
    std::uint64_t shadowFrames_ = 0;
    Target msaa_;
    Target scaled_;

    struct Visible {
        const DrawItem* item;
        const Mesh* mesh;  // what this pass draws for the item
        float distance;
    };
    // Items sharing a mesh, drawn with one instanced call.
    struct Group {
        const Mesh* mesh;
        std::size_t first;  // into instances_
        int count;
        float distance;
    };
    struct Instance {
        float model[16];
        float tint[4];
        float normal[9];
    };

    // Fills groups_ from `list`: by mesh and near to far when sortGroups, else only
    // neighbours sharing a mesh are merged (blended items keep their order). Uploads the
    // instance data.
    void prepare(std::vector<Visible>& list, bool sortGroups);
    enum class Pass { Scene, ShadowMap, GroundShadow };
    void drawGroups(Pass pass);
    // Points the per-instance attributes at instanceBuffer_, `first` instances in.
    void pointInstances(std::size_t first) const;
    // Binds the scene program of `quality` with the frame's values.
    void useScene(int quality, const FrameDesc& frame, const glm::mat4& proj);
    // Darkens the drawn ground under the frame's casters (see the class comment).
    void shadeGround(const FrameDesc& frame, const glm::mat4& proj, float aspect);

    std::vector<Visible> opaque_;
    std::vector<Visible> blended_;
    std::vector<Visible> casters_;
    std::vector<Visible> ground_;
    std::vector<Group> groups_;
    std::vector<Instance> instances_;
    GlObject instanceBuffer_;
    // Each mesh's per-instance attributes are pointed into instanceBuffer_ once, and a
    // group is reached by its first instance: re-pointed at every draw, a vertex array is
    // laid out anew by llvmpipe after a few changes, which compiles a second vertex program
    // in the middle of a level (a tenth of a second where the shader cache is empty).
    bool baseInstance_;
    std::uint64_t instanceSource_;  // this renderer's tag for its instance buffer
    FrameStats stats_;
};

}  // namespace platform::render
