#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shaders.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace platform::render {

namespace {

// How far behind the shadowed area (towards the sun) casters are still caught: tall
// buildings outside the view throw shadows into it.
constexpr float kCasterReach = 80.0f;
// The horizon fade runs over this share of the far distance, and ends just short of
// the far plane so nothing is cut off while still visible.
constexpr float kFogStart = 0.2f;
constexpr float kFogEnd = 0.97f;

// A renderer's instance buffer is told apart by a tag, not its GL name, which a later
// buffer may reuse while a mesh still points at the old one.
std::uint64_t nextInstanceSource() {
    static std::uint64_t last = 0;
    return ++last;
}
// The shadow map is drawn again every this many frames: a shadow that moves trails its
// caster by a frame more, and the map costs half as much.
constexpr std::uint64_t kShadowMapEvery = 2;
// Screen cells of the sky gradient; fine enough that the per-vertex colour looks smooth.
constexpr glm::ivec2 kSkyGrid{16, 24};

// Below this height of the sun over the horizon (the sine of its angle) the ground takes
// its shadows from the map: flattened casters would stretch without end.
constexpr float kLowestFlatSun = 0.1f;

std::string qualityPrelude(int quality) {
    return fmt::format("#define QUALITY {}\n{}", quality, shaders::kSkyFunction);
}

struct Frustum {
    std::array<glm::vec4, 6> planes;

    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
        const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
        const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
        const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    }

    bool intersects(const Aabb& box) const {
        if (box.empty()) return false;
        for (const glm::vec4& p : planes) {
            const glm::vec3 n(p);
            const glm::vec3 farthest{n.x >= 0.0f ? box.max.x : box.min.x,
                                     n.y >= 0.0f ? box.max.y : box.min.y,
                                     n.z >= 0.0f ? box.max.z : box.min.z};
            if (glm::dot(n, farthest) + p.w < 0.0f) return false;
        }
        return true;
    }
};

void setMat4(GLint location, const glm::mat4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}
void setVec3(GLint location, const glm::vec3& v) {
    glUniform3fv(location, 1, glm::value_ptr(v));
}

}  // namespace

struct Renderer::SceneUniforms {
    GLint view, proj, lightDir, lightColor, ambient;
    GLint fog, fogColor;
    GLint shadowMatrix, normalOffset, shadowMap, shadowFade;

    explicit SceneUniforms(const ShaderProgram& p)
        : view(p.uniform("uView")),
          proj(p.uniform("uProj")),
          lightDir(p.uniform("uLightDir")),
          lightColor(p.uniform("uLightColor")),
          ambient(p.uniform("uAmbient")),
          fog(p.uniform("uFog")),
          fogColor(p.uniform("uFogColor")),
          shadowMatrix(p.uniform("uShadowMatrix")),
          normalOffset(p.uniform("uNormalOffset")),
          shadowMap(p.uniform("uShadowMap")),
          shadowFade(p.uniform("uShadowFade")) {}
};

Renderer::Renderer(const RendererDef& def)
    : def_(def),
      sky_("sky", shaders::kSkyVertex, shaders::kSkyFragment, shaders::kSkyFunction),
      depth_("shadow depth", shaders::kDepthVertex, shaders::kDepthFragment),
      groundShadow_("ground shadow", shaders::kGroundShadowVertex, shaders::kGroundShadowFragment),
      stretch_("stretch", shaders::kStretchVertex, shaders::kStretchFragment),
      emptyVao_(GlObject::create(GlKind::VertexArray)),
      instanceBuffer_(GlObject::create(GlKind::Buffer)),
      baseInstance_(epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance")),
      instanceSource_(nextInstanceSource()) {
    for (int q = 0; q <= kMaxQuality; ++q) {
        scene_[q] =
            std::make_unique<ShaderProgram>(fmt::format("scene q{}", q), shaders::kSceneVertex,
                                            shaders::kSceneFragment, qualityPrelude(q));
        sceneUniforms_[q] = std::make_unique<SceneUniforms>(*scene_[q]);
    }
    def_.shadowMapSize = std::clamp(def_.shadowMapSize, 256, 8192);
    quality_ = std::clamp(def.quality, 0, kMaxQuality);
    fitResourcesToQuality();
}

Renderer::~Renderer() = default;

void Renderer::setQuality(int quality) {
    const int clamped = std::clamp(quality, 0, kMaxQuality);
    if (clamped != quality) {
        log::warn("render: quality {} is not a level (0..{}), using {}", quality, kMaxQuality,
                  clamped);
    }
    if (clamped == quality_) return;
    quality_ = clamped;
    fitResourcesToQuality();
}

void Renderer::fitResourcesToQuality() {
    shadowMapsFailed_ = false;
    if (quality_ < 2) {
        // Lower levels give the memory back, not just skip the work.
        shadowMaps_ = {};
        msaa_ = {};
        scaled_ = {};
    }
}

bool Renderer::ensureShadowMaps() {
    if (shadowMaps_[0].framebuffer) return true;
    if (shadowMapsFailed_) return false;
    const int n = def_.shadowMapSize;
    for (ShadowMap& map : shadowMaps_) {
        map.valid = false;
        map.texture = GlObject::create(GlKind::Texture);
        glBindTexture(GL_TEXTURE_2D, map.texture.id());
        // 16 bits: half the memory the rasteriser reads for every shaded pixel, and a
        // depth step of a few millimetres over the light's range, well inside the bias.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, n, n, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Outside the map everything is lit: the border is at the far depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);

        map.framebuffer = GlObject::create(GlKind::Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer.id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture.id(),
                               0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            log::error("render: shadow map framebuffer incomplete (0x{:x}), shadows off", status);
            shadowMaps_ = {};
            shadowMapsFailed_ = true;
            return false;
        }
    }
    return true;
}

bool Renderer::makeTarget(Target& target, glm::ivec2 size, int samples) {
    target = {};
    auto storage = [&](GLenum format) {
        GlObject buffer = GlObject::create(GlKind::Renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer.id());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
        return buffer;
    };
    if (samples > 0) {
        target.color = storage(GL_RGBA8);
    } else {
        target.color = GlObject::create(GlKind::Texture);
        glBindTexture(GL_TEXTURE_2D, target.color.id());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    target.depth = storage(GL_DEPTH24_STENCIL8);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    target.framebuffer = GlObject::create(GlKind::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.id());
    if (samples > 0) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  target.color.id());
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               target.color.id(), 0);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              target.depth.id());
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log::error("render: {} framebuffer {}x{} incomplete (0x{:x})",
                   samples > 0 ? "multisample" : "scene", size.x, size.y, status);
        target = {};
        return false;
    }
    target.size = size;
    return true;
}

glm::ivec2 Renderer::sceneSize(glm::ivec2 size, bool mapShaded) const {
    const double pixels = static_cast<double>(size.x) * static_cast<double>(size.y);
    if (quality_ < 2 || !mapShaded || def_.highScenePixels <= 0 || pixels <= def_.highScenePixels) {
        return size;
    }
    const double scale = std::sqrt(def_.highScenePixels / pixels);
    return glm::max(glm::ivec2(glm::dvec2(size) * scale + 0.5), glm::ivec2(1));
}

void Renderer::ensureTarget(glm::ivec2 size, bool mapShaded) {
    const glm::ivec2 scene = sceneSize(size, mapShaded);
    if (scene != size) {
        // A smaller scene is stretched without multisampling: a resolve cannot scale.
        if ((!scaled_ || scaled_.size != scene) && !makeTarget(scaled_, scene, 0)) {
            def_.highScenePixels = 0;  // the whole window from now on
        }
        return;
    }
    const bool wanted = quality_ == 2 && def_.antiAliasing && def_.samples > 1;
    if (!wanted) return;
    if (msaa_ && msaa_.size == size) return;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int samples = std::min(def_.samples, static_cast<int>(maxSamples));
    msaa_ = {};
    if (samples < 2) return;
    if (!makeTarget(msaa_, size, samples)) def_.antiAliasing = false;
}

glm::mat4 Renderer::fitShadow(const FrameDesc& frame, float aspect, glm::vec3& center) const {
    const CameraView& cam = frame.camera;
    const float reach = std::min(def_.shadowDistance, cam.farClip);
    const glm::mat4 toWorld = glm::inverse(cam.view);
    const float ty = std::tan(cam.fovY * 0.5f), tx = ty * aspect;
    // A sphere around the shadowed slice of the view frustum: its size does not change
    // as the camera turns, so the shadow texels stay put and edges do not crawl.
    glm::vec3 corners[8];
    center = glm::vec3(0.0f);
    int i = 0;
    for (float d : {cam.nearClip, reach}) {
        for (float sx : {-1.0f, 1.0f}) {
            for (float sy : {-1.0f, 1.0f}) {
                corners[i] = glm::vec3(toWorld * glm::vec4(sx * tx * d, sy * ty * d, -d, 1.0f));
                center += corners[i++];
            }
        }
    }
    center /= 8.0f;
    float radius = 0.0f;
    for (const glm::vec3& c : corners)
        radius = std::max(radius, glm::distance(c, center));
    radius = std::ceil(radius);

    const glm::vec3 l = glm::normalize(frame.light.direction);
    // Map texels line up with the world's x and z axes, along which most level edges run,
    // so straight shadow edges do not turn into stairs.
    const glm::vec3 up = std::abs(l.z) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    const glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), l, up);
    glm::vec3 c = glm::vec3(lightView * glm::vec4(center, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(def_.shadowMapSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const glm::mat4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                      -c.z - radius - kCasterReach, -c.z + radius);
    return proj * lightView;
}

void Renderer::prepare(std::vector<Visible>& list, bool sortGroups) {
    groups_.clear();
    instances_.clear();
    if (sortGroups) {
        std::sort(list.begin(), list.end(),
                  [](const Visible& a, const Visible& b) { return a.mesh < b.mesh; });
    }
    for (std::size_t i = 0; i < list.size();) {
        std::size_t j = i;
        float nearest = list[i].distance;
        // Without sorting (blended items, back to front) only neighbours are merged.
        while (j < list.size() && list[j].mesh == list[i].mesh) {
            nearest = std::min(nearest, list[j].distance);
            ++j;
        }
        groups_.push_back({list[i].mesh, i, static_cast<int>(j - i), nearest});
        i = j;
    }
    if (sortGroups) {
        // Near to far lets the depth test reject hidden pixels before they are shaded.
        std::sort(groups_.begin(), groups_.end(),
                  [](const Group& a, const Group& b) { return a.distance < b.distance; });
    }
    instances_.reserve(list.size());
    for (Group& g : groups_) {
        const std::size_t first = instances_.size();
        for (int k = 0; k < g.count; ++k) {
            const DrawItem& item = *list[g.first + static_cast<std::size_t>(k)].item;
            Instance inst;
            std::memcpy(inst.model, glm::value_ptr(item.model), sizeof(inst.model));
            std::memcpy(inst.tint, glm::value_ptr(item.tint), sizeof(inst.tint));
            const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
            std::memcpy(inst.normal, glm::value_ptr(normal), sizeof(inst.normal));
            instances_.push_back(inst);
        }
        g.first = first;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    // Orphan the old storage so the driver need not wait for draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                 instances_.data(), GL_STREAM_DRAW);
}

void Renderer::pointInstances(std::size_t first) const {
    constexpr auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = first * sizeof(Instance);
    auto attribute = [&](GLuint location, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offset));
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint c = 0; c < 4; ++c) {
        attribute(3 + c, 4, offsetof(Instance, model) + c * 4 * sizeof(float));
    }
    // The depth pass reads only the model matrix; the rest stays pointed, unread, so that
    // the vertex array is the same in both passes.
    attribute(7, 4, offsetof(Instance, tint));
    for (GLuint c = 0; c < 3; ++c) {
        attribute(8 + c, 3, offsetof(Instance, normal) + c * 3 * sizeof(float));
    }
}

void Renderer::drawGroups(Pass pass) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    for (const Group& g : groups_) {
        if (baseInstance_) {
            if (g.mesh->bindFor(instanceSource_)) pointInstances(0);
            g.mesh->drawInstanced(g.count, static_cast<int>(g.first));
        } else {
            g.mesh->bind();
            pointInstances(g.first);
            g.mesh->drawInstanced(g.count);
        }
        switch (pass) {
            case Pass::Scene:
                ++stats_.drawCalls;
                stats_.triangles += g.mesh->indexCount() / 3 * static_cast<std::size_t>(g.count);
                break;
            case Pass::ShadowMap:
                ++stats_.shadowDrawCalls;
                break;
            case Pass::GroundShadow:
                ++stats_.groundShadowDrawCalls;
                break;
        }
    }
}

const Mesh* Renderer::casterOf(const DrawItem& item) const {
    if (item.mesh == nullptr || !item.castsShadow || item.tint.a < 1.0f ||
        item.minQuality > quality_) {
        return nullptr;
    }
    return item.shadowMesh != nullptr ? item.shadowMesh : item.mesh;
}

void Renderer::drawShadowMap(const FrameDesc& frame, float aspect, ShadowMap& map) {
    map.lightViewProj = fitShadow(frame, aspect, map.center);
    map.lightDirection = glm::normalize(frame.light.direction);
    map.valid = true;
    const Frustum lightFrustum(map.lightViewProj);
    casters_.clear();
    for (const DrawItem& item : frame.items) {
        const Mesh* caster = casterOf(item);
        if (!caster) continue;
        if (!lightFrustum.intersects(caster->bounds().transformed(item.model))) continue;
        casters_.push_back({&item, caster, 0.0f});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer.id());
    glViewport(0, 0, def_.shadowMapSize, def_.shadowMapSize);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depth_.use();
    setMat4(depth_.uniform("uLightViewProj"), map.lightViewProj);
    prepare(casters_, true);
    drawGroups(Pass::ShadowMap);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::useScene(int quality, const FrameDesc& frame, const glm::mat4& proj) {
    const CameraView& cam = frame.camera;
    const SceneUniforms& u = *sceneUniforms_[static_cast<std::size_t>(quality)];
    scene_[static_cast<std::size_t>(quality)]->use();
    setMat4(u.view, cam.view);
    setMat4(u.proj, proj);
    setVec3(u.lightDir, -glm::normalize(frame.light.direction));
    setVec3(u.lightColor, frame.light.color);
    setVec3(u.ambient, frame.light.ambient);
    const float fogStart = cam.farClip * kFogStart;
    glUniform2f(u.fog, fogStart, 1.0f / (cam.farClip * kFogEnd - fogStart));
    setVec3(u.fogColor, frame.sky.horizon);
    if (quality < 2) return;
    const float reach = std::min(def_.shadowDistance, cam.farClip);
    glUniform2f(u.shadowFade, reach * 0.8f, 1.0f / (reach * 0.2f));
    const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                           glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    const ShadowMap& map = shadowMaps_[shadowRead_];
    const glm::mat4& lightViewProj = map.lightViewProj;
    setMat4(u.shadowMatrix, bias * lightViewProj);
    // World size of one shadow texel: the ortho projection maps 2 / scale metres onto the
    // map's width.
    const float scale =
        glm::length(glm::vec3(lightViewProj[0][0], lightViewProj[1][0], lightViewProj[2][0]));
    const float texel = 2.0f / (scale * static_cast<float>(def_.shadowMapSize));
    glUniform1f(u.normalOffset, texel * 1.5f);
    glUniform1i(u.shadowMap, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, map.texture.id());
}

void Renderer::shadeGround(const FrameDesc& frame, const glm::mat4& proj, float aspect) {
    // The plane: the top of the highest ground item (paint, a few centimetres above the
    // lot), so that the depth test passes over all of them and fails on what stands on it.
    float groundY = std::numeric_limits<float>::lowest();
    for (const Visible& v : ground_)
        groundY = std::max(groundY, v.mesh->bounds().transformed(v.item->model).max.y);
    const glm::vec3 l = glm::normalize(frame.light.direction);
    auto flatten = [&](glm::vec3 p) {
        p.y = std::max(p.y, groundY);
        return p + l * ((p.y - groundY) / -l.y);
    };
    // Shadows end where their fade does: only casters whose outline lands before it.
    const CameraView& cam = frame.camera;
    const float reach = std::min(def_.shadowDistance, cam.farClip);
    const Frustum shadowed(glm::perspective(cam.fovY, aspect, cam.nearClip, reach) * cam.view);
    casters_.clear();
    for (const DrawItem& item : frame.items) {
        const Mesh* caster = casterOf(item);
        if (!caster) continue;
        const Aabb box = caster->bounds().transformed(item.model);
        if (box.empty()) continue;
        Aabb outline;
        for (int corner = 0; corner < 8; ++corner) {
            outline.expand(
                flatten({corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                         corner & 4 ? box.max.z : box.min.z}));
        }
        if (shadowed.intersects(outline)) casters_.push_back({&item, caster, 0.0f});
    }
    if (casters_.empty()) return;

    groundShadow_.use();
    setMat4(groundShadow_.uniform("uView"), cam.view);
    setMat4(groundShadow_.uniform("uProj"), proj);
    setVec3(groundShadow_.uniform("uLightTravel"), l);
    glUniform1f(groundShadow_.uniform("uGroundY"), groundY);
    glUniform2f(groundShadow_.uniform("uShadowFade"), reach * 0.8f, 1.0f / (reach * 0.2f));
    const float fogStart = cam.farClip * kFogStart;
    glUniform2f(groundShadow_.uniform("uFog"), fogStart, 1.0f / (cam.farClip * kFogEnd - fogStart));
    // What the direct light adds to a face turned up, as the medium level lights it.
    const glm::vec3 ambient = frame.light.ambient * 1.05f;
    const glm::vec3 direct = frame.light.color * std::max((0.15f - l.y) / 1.15f, 0.0f);
    setVec3(groundShadow_.uniform("uLost"), direct / glm::max(ambient + direct, glm::vec3(1e-6f)));
    setVec3(groundShadow_.uniform("uFogColor"), frame.sky.horizon);

    // The first outline over a pixel darkens it and counts it; later ones see the count.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_SRC1_COLOR, GL_ZERO, GL_ONE);
    prepare(casters_, true);
    drawGroups(Pass::GroundShadow);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_STENCIL_TEST);
}

void Renderer::render(const FrameDesc& frame) {
    stats_ = {};
    const glm::ivec2 size = frame.viewport;
    if (size.x <= 0 || size.y <= 0) return;
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    const CameraView& cam = frame.camera;
    const glm::mat4 proj = glm::perspective(cam.fovY, aspect, cam.nearClip, cam.farClip);
    const glm::mat4 viewProj = proj * cam.view;
    const glm::vec3 cameraPos = glm::vec3(glm::inverse(cam.view)[3]);
    const Frustum frustum(viewProj);

    opaque_.clear();
    blended_.clear();
    ground_.clear();
    for (const DrawItem& item : frame.items) {
        if (item.mesh == nullptr) continue;
        const Aabb world = item.mesh->bounds().transformed(item.model);
        if (item.minQuality > quality_ || !frustum.intersects(world)) {
            ++stats_.culled;
            continue;
        }
        // Distance to the nearest point of the box: a big batch that the camera stands
        // in (the ground) counts as near.
        const float d = glm::distance(glm::clamp(cameraPos, world.min, world.max), cameraPos);
        std::vector<Visible>& list = item.tint.a < 1.0f             ? blended_
                                     : item.ground && quality_ == 2 ? ground_
                                                                    : opaque_;
        list.push_back({&item, item.mesh, d});
    }
    std::sort(blended_.begin(), blended_.end(),
              [](const Visible& a, const Visible& b) { return a.distance > b.distance; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    const glm::vec3 toLight = -glm::normalize(frame.light.direction);
    // Over a ground the shadows are the casters' outlines on it, and nothing samples a
    // map; without one (or under a low sun) the map shades everything.
    const bool flatShadows = quality_ == 2 && !ground_.empty() && toLight.y > kLowestFlatSun;
    const bool mapShaded = quality_ == 2 && !flatShadows;
    // The maps' memory is held only while frames are shaded by them: a level over a
    // ground never is, and a new map is drawn before its first use.
    if (!mapShaded) shadowMaps_ = {};
    const bool shadows = mapShaded && ensureShadowMaps();
    if (!flatShadows) {
        opaque_.insert(opaque_.end(), ground_.begin(), ground_.end());
        ground_.clear();
    }
    if (shadows) {
        ShadowMap& map = shadowMaps_[shadowRead_];
        glm::vec3 center;
        fitShadow(frame, aspect, center);
        const bool jumped =
            !map.valid || glm::distance(center, map.center) > 2.0f ||
            glm::dot(map.lightDirection, glm::normalize(frame.light.direction)) < 0.9999f;
        if (jumped) drawShadowMap(frame, aspect, map);
    }

    ensureTarget(size, shadows);
    const glm::ivec2 scene = sceneSize(size, shadows);
    const bool scaled = scene != size && scaled_ && scaled_.size == scene;
    stats_.stretched = scaled;
    const bool multisampled = !scaled && quality_ == 2 && msaa_ && msaa_.size == size;
    const Target* target = scaled ? &scaled_ : multisampled ? &msaa_ : nullptr;
    const glm::ivec2 drawn = target ? target->size : size;
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->framebuffer.id() : 0);
    glViewport(0, 0, drawn.x, drawn.y);
    // No colour clear: the sky covers every pixel the scene leaves.
    glStencilMask(0xff);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // Without the map the highest level lights as the medium one does.
    const int lighting = shadows ? quality_ : std::min(quality_, 1);
    useScene(lighting, frame, proj);
    prepare(opaque_, true);
    drawGroups(Pass::Scene);
    if (flatShadows) {
        // Last of the opaque items, so that its hidden pixels are never shaded.
        prepare(ground_, true);
        drawGroups(Pass::Scene);
        shadeGround(frame, proj, aspect);
    }

    sky_.use();
    setMat4(sky_.uniform("uInverseViewProj"), glm::inverse(viewProj));
    setVec3(sky_.uniform("uSkyZenith"), frame.sky.zenith);
    setVec3(sky_.uniform("uSkyHorizon"), frame.sky.horizon);
    setVec3(sky_.uniform("uSkyGround"), frame.sky.ground);
    glUniform2i(sky_.uniform("uGrid"), kSkyGrid.x, kSkyGrid.y);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_.id());
    glDrawArrays(GL_TRIANGLES, 0, 6 * kSkyGrid.x * kSkyGrid.y);
    ++stats_.drawCalls;
    glDepthFunc(GL_LESS);

    if (!blended_.empty()) {
        useScene(lighting, frame, proj);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        prepare(blended_, false);
        drawGroups(Pass::Scene);
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);

    if (scaled) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        glDisable(GL_DEPTH_TEST);
        stretch_.use();
        glUniform1i(stretch_.uniform("uScene"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scaled_.color.id());
        glBindVertexArray(emptyVao_.id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_DEPTH_TEST);
    } else if (multisampled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.framebuffer.id());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    if (shadows && ++shadowFrames_ % kShadowMapEvery == 0) {
        // The next frames' map, from this frame's items: it rasterises while the caller
        // builds the next frame.
        shadowRead_ = 1 - shadowRead_;
        drawShadowMap(frame, aspect, shadowMaps_[shadowRead_]);
        glDepthMask(GL_TRUE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace platform::render
