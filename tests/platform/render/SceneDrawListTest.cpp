// The batching bookkeeping, headless: which renderers go into static batches, and
// when a batch is rebuilt.
#include "ComponentCourse.h"
#include "CoursePlan.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneDrawList.h"

#include <gtest/gtest.h>

#include <functional>

namespace platform::render {
namespace {

// The game's level step: the root is scaled down once, when the scene starts.
class ScaleOnStart : public Component {
public:
    explicit ScaleOnStart(float factor) : factor_(factor) {}
    // Runs inside engine.frame(), not inside engine.start(), so a test can update the list either
    // before or after the scaling.
    void onStart() override { transform().setLocalScale(glm::vec3(factor_)); }

private:
    float factor_;
};

std::shared_ptr<const MeshData> boxMesh() {
    return std::make_shared<const MeshData>(MeshBuilder().box({.size = {1, 1, 1}}).build());
}

// Reference value for the batch bounds: it asks the renderers where they are now, so a batch left
// at an old size or place shows up as a difference. An empty list gives a default Aabb.
Aabb unionOfWorldBounds(const std::vector<const MeshRenderer*>& renderers) {
    Aabb box;
    for (const MeshRenderer* r : renderers)
        box.merge(r->worldBounds());
    return box;
}

// Flattens the cells in key order, and each cell in member order. Comparing the result with a
// vector therefore checks order as well as content.
std::vector<const MeshRenderer*> allBatched(const SceneDrawList& list) {
    std::vector<const MeshRenderer*> out;
    for (const auto& [key, cell] : list.cells())
        out.insert(out.end(), cell.members.begin(), cell.members.end());
    return out;
}

// Uses the bounds held by the batches themselves, which come from the geometry as it was when each
// batch was last built.
Aabb batchBounds(const SceneDrawList& list) {
    Aabb box;
    for (const auto& [key, cell] : list.cells())
        box.merge(cell.batch.bounds());
    return box;
}

// Compares with a tolerance because the two boxes are reached through different float arithmetic,
// for example scaling each part against scaling the finished box.
void expectBoxNear(const Aabb& got, const Aabb& want) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(got.min[i], want.min[i], 1e-3f);
        EXPECT_NEAR(got.max[i], want.max[i], 1e-3f);
    }
}

// GoogleTest constructs the fixture anew for each test, so rebuild counts and batch membership
// never carry over from one test to the next.
struct DrawListWorld : ::testing::Test {
    Engine engine{EngineConfig{.headless = true}};
    SceneDrawList list;

    // Lays out the scene but runs no frame, so onStart() has not happened yet when this returns.
    void start(std::function<void(Scene&)> layout) {
        engine.scenes().add(SceneDef{"S", std::move(layout)});
        engine.start("S");
    }
    // The engine does not know about this list, so engine.frame() alone leaves it unchanged. Tests
    // call this at the exact points where a draw would happen.
    void update() { list.update(engine.scene(), engine.sceneLoads()); }
    // The name must exist in the current scene, as the result of find() is dereferenced unchecked.
    // The lookup is repeated on each call, so after a scene load it yields the new scene's
    // renderer.
    MeshRenderer* renderer(std::string_view name) {
        return engine.scene().find(name)->get<MeshRenderer>();
    }
};

TEST_F(DrawListWorld, TheCourseIsBatchedOnceWhenFirstDrawnAfterTheRootWasScaled) {
    const demo::CoursePlan plan = demo::CoursePlan::build();
    start([&](Scene& s) { demo::buildComponentCourse(s, plan)->add<ScaleOnStart>(0.38f); });
    engine.frame(0);  // the start step scales the level
    update();

    EXPECT_EQ(list.batchedCount(), plan.statics.size());
    EXPECT_EQ(list.dynamic().size(), 32u);  // cones, arms, turntable, target, car and wheels
    // Members and merged geometry are counted separately: batchedCount() covers the renderers
    // assigned to cells, partCount() what was really merged into the batches.
    std::size_t parts = 0;
    for (const auto& [key, cell] : list.cells())
        parts += cell.batch.partCount();
    EXPECT_EQ(parts, plan.statics.size());
    EXPECT_EQ(list.rebuilds(), list.cells().size());  // each cell built once
    const Aabb batched = batchBounds(list);
    expectBoxNear(batched, unionOfWorldBounds(allBatched(list)));
    // The plan holds unscaled placements. The expected box can be had by multiplying both corners
    // by 0.38, since the scaling is uniform, positive and about the origin.
    Aabb planned;
    for (const demo::StaticPiece& piece : plan.statics)
        planned.merge(piece.mesh->bounds.transformed(piece.model));
    expectBoxNear(batched, {planned.min * 0.38f, planned.max * 0.38f});

    for (int i = 0; i < 30; ++i) {
        engine.frame(0);
        update();
    }
    EXPECT_EQ(list.rebuilds(), list.cells().size());  // the animated parts are not static
}

TEST_F(DrawListWorld, ScalingTheRootAfterTheFirstDrawRebuildsAtTheNewSize) {
    const demo::CoursePlan plan = demo::CoursePlan::build();
    std::shared_ptr<GameObject> level;
    start([&](Scene& s) {
        level = demo::buildComponentCourse(s, plan);
        level->add<ScaleOnStart>(0.38f);
    });
    // Batches the course before any frame has run, so the later scaling has to invalidate batches
    // that already exist.
    update();  // before the start step: full size
    const Aabb full = batchBounds(list);
    const std::uint64_t built = list.rebuilds();

    engine.frame(0);
    update();
    // Only a lower bound is checked, because shrinking the level also moves pieces between cells
    // and the number of batches built depends on that regrouping.
    EXPECT_GT(list.rebuilds(), built);
    EXPECT_EQ(list.batchedCount(), plan.statics.size());
    const Aabb scaled = batchBounds(list);
    expectBoxNear(scaled, unionOfWorldBounds(allBatched(list)));
    // Size and distance from the origin must both shrink: scaling each piece in place would alter
    // the extents but leave the centre nearly where it was.
    EXPECT_NEAR(scaled.halfExtents().x, full.halfExtents().x * 0.38f, 1e-2f);
    EXPECT_NEAR(scaled.center().z, full.center().z * 0.38f, 1e-2f);
}

TEST_F(DrawListWorld, AFlashingBarrierLeavesItsBatchOnceAndStaysOnItsOwn) {
    const auto mesh = boxMesh();
    start([&](Scene& s) {
        auto level = s.create("level");
        for (int i = 0; i < 4; ++i) {
            auto o = s.create("barrier" + std::to_string(i), level.get());
            o->transform().setLocalPosition({static_cast<float>(i) * 2.0f, 0, 0});
            o->add<MeshRenderer>(MeshRendererDef{.mesh = mesh, .isStatic = true});
        }
    });
    update();
    ASSERT_EQ(list.batchedCount(), 4u);
    const std::uint64_t built = list.rebuilds();
    MeshRenderer* hit = renderer("barrier2");

    // Even passes apply the red look, odd ones the white. Returning to white must not bring the
    // barrier back into the batch, or each flash would cost further rebuilds.
    const Material looks[] = {{"hit", {1, 0, 0, 1}}, {"normal", {1, 1, 1, 1}}};
    for (int i = 0; i < 6; ++i) {
        hit->setMaterial(looks[i % 2]);
        engine.frame(0);
        update();
        EXPECT_FALSE(list.batched(*hit));
        // Asserted rather than expected, so that the test stops before element 0 of an empty list
        // is read.
        ASSERT_EQ(list.dynamic().size(), 1u);
        EXPECT_EQ(list.dynamic()[0], hit);
    }
    EXPECT_EQ(list.batchedCount(), 3u);
    // The single extra rebuild is the one that removes the barrier; the five later material
    // changes touch no batch.
    EXPECT_EQ(list.rebuilds(), built + 1);
}

TEST_F(DrawListWorld, AStaticThatKeepsMovingIsDrawnOnItsOwnAfterAFewUpdates) {
    const auto mesh = boxMesh();
    start([&](Scene& s) {
        for (const char* name : {"still", "swinging"})
            s.create(name)->add<MeshRenderer>(MeshRendererDef{.mesh = mesh, .isStatic = true});
    });
    update();
    const std::uint64_t built = list.rebuilds();
    MeshRenderer* swinging = renderer("swinging");
    // Moves the object before each update, from y = 0.1 up to 1.0, so no update in the run finds
    // it at rest.
    for (int i = 1; i <= 10; ++i) {
        swinging->transform().setLocalPosition({0, 0.1f * static_cast<float>(i), 0});
        update();
    }
    EXPECT_FALSE(list.batched(*swinging));
    EXPECT_TRUE(list.batched(*renderer("still")));
    // Rebuilt for the first moves, then once more when it left; not every frame.
    EXPECT_EQ(list.rebuilds(), built + SceneDrawListDef{}.movingUpdates);
    EXPECT_TRUE(log::contains("static 'swinging' keeps moving"));

    // Moves on separate occasions are placements, not animation.
    MeshRenderer* still = renderer("still");
    // The second update in each pass sees no movement, which breaks the run of moves. Five
    // relocations therefore do not add up to the limit that pushed out the other object.
    for (int i = 0; i < 5; ++i) {
        still->transform().setLocalPosition({1.0f + static_cast<float>(i), 0, 0});
        update();
        update();
    }
    EXPECT_TRUE(list.batched(*still));
    // With the swinging object gone this is the only batched renderer, so the batch bounds must
    // equal its own at the last position, x = 5.
    expectBoxNear(batchBounds(list), still->worldBounds());
}

TEST_F(DrawListWorld, WhatIsDrawnAndWhatIsBatched) {
    const auto mesh = boxMesh();
    const auto empty = std::make_shared<const MeshData>();
    start([&](Scene& s) {
        auto add = [&](const char* name, MeshRendererDef def) {
            s.create(name)->add<MeshRenderer>(std::move(def));
        };
        add("scenery", {.mesh = mesh, .isStatic = true});
        // Being marked static is not enough: a half-transparent colour keeps this one out of the
        // batch, as the trail kind does for the next.
        add("glass", {.mesh = mesh, .material = {.color = {1, 1, 1, 0.5f}}, .isStatic = true});
        add("trail", {.mesh = mesh, .isStatic = true, .kind = RendererKind::Trail});
        add("prop", {.mesh = mesh});
        // Neither a missing mesh nor one without vertices may appear in either list, even though
        // the first is marked static.
        add("noMesh", {.isStatic = true});
        add("emptyMesh", {.mesh = empty});
        add("switchedOff", {.mesh = mesh, .isStatic = true});
        add("hidden", {.mesh = mesh});
    });
    // Covers both ways of hiding: disabling the renderer component and deactivating the object
    // that owns it.
    renderer("switchedOff")->setEnabled(false);
    engine.scene().find("hidden")->setActive(false);
    update();

    EXPECT_EQ(allBatched(list), std::vector<const MeshRenderer*>{renderer("scenery")});
    EXPECT_EQ(list.dynamic(), (std::vector<const MeshRenderer*>{
                                  renderer("glass"), renderer("trail"), renderer("prop")}));

    // Switching back on brings a static renderer into the batch; hiding takes it out.
    renderer("switchedOff")->setEnabled(true);
    // One renderer enters as another leaves, so the batched count stays at one and only comparing
    // the pointers reveals the swap.
    engine.scene().find("scenery")->setActive(false);
    update();
    EXPECT_EQ(allBatched(list), std::vector<const MeshRenderer*>{renderer("switchedOff")});
}

TEST_F(DrawListWorld, CellsFollowTheirMembersAndDestroyedOnesLeave) {
    const auto mesh = boxMesh();
    start([&](Scene& s) {
        // 100 and 101 fall into the same cell and -100 into another, which gives two cells for
        // three objects.
        for (auto [name, x] : {std::pair{"west", -100.0f}, {"east", 100.0f}, {"east2", 101.0f}}) {
            auto o = s.create(name);
            o->transform().setLocalPosition({x, 0, 0});
            o->add<MeshRenderer>(MeshRendererDef{.mesh = mesh, .isStatic = true});
        }
    });
    update();
    ASSERT_EQ(list.cells().size(), 2u);
    // The cells are ordered by key, so the last one is the east. Key and version are copied
    // because the next update changes the container.
    const auto eastCell = list.cells().rbegin()->first;
    const std::uint64_t eastVersion = list.cells().rbegin()->second.version;

    // West moves over to the east: its old cell goes, the east cell is rebuilt.
    renderer("west")->transform().setLocalPosition({102, 0, 0});
    update();
    ASSERT_EQ(list.cells().size(), 1u);
    EXPECT_EQ(list.cells().begin()->first, eastCell);
    EXPECT_GT(list.cells().begin()->second.version, eastVersion);
    EXPECT_EQ(list.cells().begin()->second.members.size(), 3u);

    engine.scene().destroy(*engine.scene().find("east2"));
    // A frame runs between the destroy call and the update, so the list is checked against the
    // scene as that frame leaves it.
    engine.frame(0);
    update();
    EXPECT_EQ(list.batchedCount(), 2u);
    // Checks that the geometry was rebuilt too, not merely that the member was dropped from the
    // count.
    EXPECT_EQ(list.cells().begin()->second.batch.partCount(), 2u);
}

TEST_F(DrawListWorld, MaterialColourIsBakedIntoTheBatch) {
    const auto mesh = boxMesh();
    start([&](Scene& s) {
        s.create("red")->add<MeshRenderer>(MeshRendererDef{
            .mesh = mesh, .material = {.name = "paint", .color = {1, 0, 0, 1}}, .isStatic = true});
    });
    update();
    // The colour has to be in the vertices, since parts with different materials share one merged
    // mesh.
    const auto chunks = list.cells().begin()->second.batch.chunks();
    ASSERT_EQ(chunks.size(), 1u);
    for (const Vertex& v : chunks[0].mesh.vertices)
        EXPECT_EQ(v.color, glm::vec4(1, 0, 0, 1));
}

TEST_F(DrawListWorld, ANewSceneStartsFromNothing) {
    const auto mesh = boxMesh();
    // Both scenes use this layout, so the second holds an object with the same name, mesh and
    // position, and nothing in its content tells it from the first.
    auto layout = [&](Scene& s) {
        s.create("a")->add<MeshRenderer>(MeshRendererDef{.mesh = mesh, .isStatic = true});
    };
    engine.scenes().add(SceneDef{"T", layout});
    start(layout);
    update();
    const std::uint64_t built = list.rebuilds();
    engine.scenes().load("T");
    engine.frame(0);
    update();
    // The counter runs on across the load instead of restarting, and the new scene's single cell
    // adds exactly one.
    EXPECT_EQ(list.rebuilds(), built + 1);
    EXPECT_EQ(allBatched(list), std::vector<const MeshRenderer*>{renderer("a")});
}

}  // namespace
}  // namespace platform::render
