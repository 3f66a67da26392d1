/*
 * Keeps scene transforms and physics bodies in agreement and passes contacts on to components. A
 * fixed step builds missing or outdated bodies, pushes transforms moved from outside into the
 * world, steps it, writes dynamic bodies back to their transforms and then calls the contact
 * hooks. Frames without a step show interpolated poses instead. Change stamps tell the system's
 * own writes from outside moves, and keys stored as body user data lead from a body back to its
 * collider or rigidbody through owners_.
 */
#include "platform/physics/PhysicsSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace platform::physics {
namespace {

// A mirrored object has a negative scale, which shape building refuses; -2 becomes 2.
glm::vec3 absolute(const glm::vec3& v) {
    return glm::abs(v);
}

// Works on a copy and replaces the scale it carries, so the collider's own definition stays as it
// was.
PrimitiveShapeDef scaled(PrimitiveShapeDef shape, const glm::vec3& scale) {
    std::visit([&](auto& s) { s.scale = scale; }, shape);
    return shape;
}

// The nearest rigidbody on the collider's object or above it.
Rigidbody* rigidbodyAbove(const Collider& collider) {
    for (const GameObject* o = &collider.gameObject(); o; o = o->parent())
        if (auto* body = o->get<Rigidbody>()) return body;
    return nullptr;
}

// Exact at the ends and for a body at rest, so a resting body is never rewritten.
Pose lerp(const Pose& from, const Pose& to, float t) {
    if (t >= 1.0f) return to;
    const glm::vec3 position = from.position + (to.position - from.position) * t;
    if (from.rotation == to.rotation) return {position, to.rotation};
    return {position, glm::slerp(from.rotation, to.rotation, t)};
}

// A root has depth 0. collectDynamic sorts by this to write parents before children.
int depthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++depth;
    return depth;
}

}  // namespace

// One side of a contact, held for the duration of its delivery.
struct PhysicsSystem::Side {
    // Keeps the object in memory even if a hook destroys it halfway through the delivery.
    std::shared_ptr<GameObject> object;
    Component* owner = nullptr;     // the collider or rigidbody the body belongs to
    Component* collider = nullptr;  // what the other side is told about
    bool live() const { return owner->isActiveAndEnabled() && object->alive(); }
};

PhysicsSystem::PhysicsSystem(const WorldDef& def) : world_(def) {
}

PhysicsSystem::~PhysicsSystem() {
    // Normally every client left in its onDestroy; anyone left lets go now, while the
    // world still exists.
    const std::vector<WorldClient*> clients = std::move(clients_);
    // The list is emptied before the walk, so a client that calls leave() from releaseWorld does
    // not erase from the vector being iterated.
    clients_.clear();
    for (WorldClient* client : clients)
        client->releaseWorld();
}

PhysicsSystem* PhysicsSystem::find(const Component& component) {
    Engine* engine = &component.engine();
    if (PhysicsSystem* system = engine->services().find<PhysicsSystem>()) return system;
    static std::atomic<bool> told{false};
    // exchange returns the old value, so one caller in the whole process logs this, however many
    // components lack a system.
    if (!told.exchange(true)) {
        log::error("physics: no PhysicsSystem provided; {} on '{}' stays out of the simulation",
                   component.typeName(), component.gameObject().name());
    }
    return nullptr;
}

void PhysicsSystem::join(WorldClient& client) {
    if (std::find(clients_.begin(), clients_.end(), &client) == clients_.end())
        clients_.push_back(&client);
}

void PhysicsSystem::leave(WorldClient& client) {
    std::erase(clients_, &client);
}

void PhysicsSystem::add(Collider& collider) {
    if (collider.system_) return;
    collider.system_ = this;
    // Zero means no key yet. A key once given is kept through remove and a later add.
    if (collider.key_ == 0) collider.key_ = newKey();
    colliders_.push_back(&collider);
    mirror(collider.transform(), &collider, nullptr);
    join(collider);
    // No body is made here; prepare does it at the next step, when the whole set of colliders and
    // rigidbodies is known.
    dirty_ = true;
}

void PhysicsSystem::remove(Collider& collider) {
    if (collider.system_ != this) return;
    releaseStandalone(collider);
    if (Rigidbody* rb = collider.part_) {
        // The compound loses a part: rebuilt at the next step.
        std::erase(rb->parts_, &collider);
        // The flag is needed besides the erase: with parts {A, B} and B removed, both parts_ and
        // the newly gathered list read {A}, yet the body still contains B.
        rb->partsChanged_ = true;
        dirty_ = true;
    }
    collider.part_ = nullptr;
    std::erase(colliders_, &collider);
    unmirror(collider.transform(), &collider, nullptr);
    leave(collider);
    collider.system_ = nullptr;
}

void PhysicsSystem::add(Rigidbody& body) {
    if (body.system_) return;
    body.system_ = this;
    if (body.key_ == 0) body.key_ = newKey();
    rigidbodies_.push_back(&body);
    // Tells collectDynamic that its cached list is out of date, here and in remove.
    ++membership_;
    mirror(body.transform(), nullptr, &body);
    join(body);
    // An external body was not created here and outlives remove, which merely disables it; this
    // switches it back on and claims its user data.
    if (body.external_ && !body.body_.isNull()) {
        world_.setUserData(body.body_, body.key_);
        world_.setEnabled(body.body_, true);
        world_.setKinematic(body.body_, body.type_ == BodyType::Kinematic);
        owners_[body.key_] = Owner{.rigidbody = &body};
        body.stamp_ = 0;  // pushed at the next step, wherever the transform is by then
    }
    dirty_ = true;
}

void PhysicsSystem::remove(Rigidbody& body) {
    if (body.system_ != this) return;
    if (body.external_) {
        if (!body.body_.isNull()) world_.setEnabled(body.body_, false);
    } else if (!body.body_.isNull()) {
        world_.destroy(body.body_);
        body.body_ = {};
    }
    owners_.erase(body.key_);
    body.parts_.clear();
    // Clears the back pointers so that no collider refers to a rigidbody that has left; prepare
    // assigns them anew.
    for (Collider* c : colliders_)
        if (c->part_ == &body) c->part_ = nullptr;
    std::erase(rigidbodies_, &body);
    ++membership_;
    unmirror(body.transform(), nullptr, &body);
    leave(body);
    body.system_ = nullptr;
    // Its colliders now belong to nothing, or to a rigidbody further up.
    dirty_ = true;
}

void PhysicsSystem::createStandalone(Collider& collider, BodyType type) {
    const Transform& t = collider.transform();
    const glm::vec3 scale = absolute(t.lossyScale());
    // The centre goes through transformPoint, which applies the object's scale to it, while the
    // shape gets the scale separately.
    collider.body_ = world_.create(BodyDef{
        .type = type,
        .position = t.transformPoint(collider.center()),
        .rotation = t.rotation(),
        .shape = std::visit([](const auto& s) -> ShapeDef { return s; },
                            scaled(collider.shape(), scale)),
        .isTrigger = collider.isTrigger(),
        .userData = collider.key_,
    });
    // body_ stays null, so the next prepare that finds dirty_ set tries again.
    if (collider.body_.isNull()) {
        log::error("physics: {} on '{}' has no body (see the line above)", collider.typeName(),
                   collider.gameObject().name());
        return;
    }
    collider.bodyType_ = type;
    // With the current stamp recorded, the push that follows in the same step finds nothing to do.
    collider.stamp_ = t.changeStamp();
    collider.scale_ = scale;
    owners_[collider.key_] = Owner{.collider = &collider};
}

void PhysicsSystem::releaseStandalone(Collider& collider) {
    if (collider.body_.isNull()) return;
    world_.destroy(collider.body_);
    collider.body_ = {};
    owners_.erase(collider.key_);
}

void PhysicsSystem::rebuild(Rigidbody& rb) {
    // Velocities requested before there was a body serve as the start; if a body exists, its
    // actual velocities win, so a rebuild does not stop a moving object.
    glm::vec3 velocity = rb.pendingVelocity_.value_or(glm::vec3(0.0f));
    glm::vec3 spin = rb.pendingSpin_.value_or(glm::vec3(0.0f));
    rb.pendingVelocity_.reset();
    rb.pendingSpin_.reset();
    if (!rb.body_.isNull()) {
        velocity = world_.linearVelocity(rb.body_).value_or(velocity);
        spin = world_.angularVelocity(rb.body_).value_or(spin);
        world_.destroy(rb.body_);
        rb.body_ = {};
        owners_.erase(rb.key_);
    }
    rb.parts_ = rb.gathered_;
    rb.partsChanged_ = false;
    // Without parts there is nothing to simulate, and the rigidbody goes without a body.
    if (rb.parts_.empty()) return;

    const Transform& t = rb.transform();
    const glm::vec3 scale = absolute(t.lossyScale());
    const glm::quat toLocal = glm::inverse(t.rotation());
    CompoundShapeDef compound{.children = {}, .scale = scale};
    for (Collider* c : rb.parts_) {
        // The scale is divided out here because the compound multiplies it back in. With a
        // rigidbody scale of 2, a collider of world scale 6 gets 3, and a world offset of 4
        // becomes 2; the compound restores 6 and 4.
        const Transform& ct = c->transform();
        // In the rigidbody's unscaled frame; the compound's scale applies on top.
        compound.children.push_back(CompoundChildDef{
            .shape = scaled(c->shape(), absolute(ct.lossyScale()) / scale),
            .position = t.inverseTransformPoint(ct.transformPoint(c->center())),
            .rotation = toLocal * ct.rotation(),
        });
    }
    rb.body_ = world_.create(BodyDef{
        .type = rb.type_,
        .mass = rb.def_.mass,
        .position = t.position(),
        .rotation = t.rotation(),
        .shape = std::move(compound),
        .friction = rb.def_.friction,
        .restitution = rb.def_.restitution,
        .userData = rb.key_,
    });
    if (rb.body_.isNull()) {
        log::error("physics: Rigidbody on '{}' has no body (see the line above)",
                   rb.gameObject().name());
        return;
    }
    // Other body types take no velocity from here: they follow their transform.
    if (rb.type_ == BodyType::Dynamic) {
        world_.setLinearVelocity(rb.body_, velocity);
        world_.setAngularVelocity(rb.body_, spin);
    }
    rb.stamp_ = t.changeStamp();
    rb.scale_ = scale;
    rb.rememberTransform();
    owners_[rb.key_] = Owner{.rigidbody = &rb};
}

void PhysicsSystem::prepare() {
    if (!dirty_) return;
    dirty_ = false;
    // gathered_ is refilled in the order of colliders_ and compared with parts_ below, so an
    // unchanged set in an unchanged order costs no rebuild.
    for (Rigidbody* rb : rigidbodies_)
        rb->gathered_.clear();
    for (Collider* c : colliders_) {
        Rigidbody* rb = rigidbodyAbove(*c);
        if (rb && !c->isTrigger()) {
            // Part of that rigidbody's body, or of none while the rigidbody is inactive.
            releaseStandalone(*c);
            // An inactive rigidbody still claims its solid colliders: they get neither a part nor
            // a body of their own.
            c->part_ = rb->system_ == this ? rb : nullptr;
            // An external body brings its own shape, so its colliders are linked for contact
            // reports but not gathered into a compound.
            if (c->part_ && !rb->external_) rb->gathered_.push_back(c);
            continue;
        }
        c->part_ = nullptr;
        // What reaches this point is a trigger, or a solid collider with no rigidbody above. Under
        // a rigidbody it has to travel along, hence kinematic.
        const BodyType type = rb ? BodyType::Kinematic : BodyType::Static;
        // Gaining or losing a rigidbody above changes the type, and the body is made again rather
        // than converted.
        if (!c->body_.isNull() && c->bodyType_ != type) releaseStandalone(*c);
        if (c->body_.isNull()) createStandalone(*c, type);
    }
    for (Rigidbody* rb : rigidbodies_) {
        if (rb->external_) continue;
        // Three reasons to rebuild: a part was removed, the set or its order differs, or an
        // earlier attempt left no body although parts exist.
        if (rb->partsChanged_ || rb->gathered_ != rb->parts_ ||
            (rb->body_.isNull() && !rb->gathered_.empty())) {
            rebuild(*rb);
        }
    }
}

void PhysicsSystem::mirror(Transform& t, Collider* c, Rigidbody* rb) {
    // Several components may share one transform, so each entry holds lists. Every watch made here
    // is matched by one unwatch in unmirror.
    Mirrored& m = mirrored_[&t];
    if (c) m.colliders.push_back(c);
    if (rb) m.rigidbodies.push_back(rb);
    moved_.watch(t);
}

void PhysicsSystem::unmirror(Transform& t, Collider* c, Rigidbody* rb) {
    auto it = mirrored_.find(&t);
    if (it == mirrored_.end()) return;
    // The pointer the caller left null matches nothing in its list, so both erasures can run
    // unconditionally.
    std::erase(it->second.colliders, c);
    std::erase(it->second.rigidbodies, rb);
    if (it->second.colliders.empty() && it->second.rigidbodies.empty()) mirrored_.erase(it);
    moved_.unwatch(t);
}

void PhysicsSystem::pushTransforms() {
    for (const Transform* t : moved_.takeChanged()) {
        auto it = mirrored_.find(t);
        if (it == mirrored_.end()) continue;
        for (Collider* c : it->second.colliders)
            push(*c);
        for (Rigidbody* rb : it->second.rigidbodies)
            push(*rb);
    }
}

void PhysicsSystem::push(Collider& c) {
    if (c.body_.isNull()) return;
    const Transform& t = c.transform();
    // Equal stamps mean the move was already taken over or was our own write.
    if (t.changeStamp() == c.stamp_) return;
    c.stamp_ = t.changeStamp();
    const glm::vec3 scale = absolute(t.lossyScale());
    // scale_ is updated when the world accepts the new value; a refused one is tried again at the
    // next move.
    if (scale != c.scale_ && world_.setScale(c.body_, scale)) c.scale_ = scale;
    const glm::vec3 position = t.transformPoint(c.center());
    if (c.bodyType_ == BodyType::Kinematic) {
        world_.setKinematicTarget(c.body_, position, t.rotation());
    } else {
        world_.teleport(c.body_, position, t.rotation());
    }
}

void PhysicsSystem::push(Rigidbody& rb) {
    if (rb.body_.isNull()) return;
    const Transform& t = rb.transform();
    if (t.changeStamp() == rb.stamp_) return;
    rb.stamp_ = t.changeStamp();
    if (!rb.external_) {
        const glm::vec3 scale = absolute(t.lossyScale());
        if (scale != rb.scale_ && world_.setScale(rb.body_, scale)) rb.scale_ = scale;
    }
    const glm::quat rotation = t.rotation();
    // offset_ leads from the rigidbody's origin to the body's, in local axes; originOf undoes it.
    // At x = 5 with offset (0, 0, 1) and a quarter turn about Y, the body goes to x = 6.
    const glm::vec3 position = t.position() + rotation * rb.offset_;
    // The world's type is asked because it decides how the body can be moved; a body the world
    // does not know falls back to the static case.
    switch (world_.type(rb.body_).value_or(BodyType::Static)) {
        case BodyType::Kinematic:
            world_.setKinematicTarget(rb.body_, position, rotation);
            break;
        case BodyType::Static:
            world_.teleport(rb.body_, position, rotation);
            break;
        case BodyType::Dynamic:
            moveDynamic(rb);
            break;
    }
}

void PhysicsSystem::moveDynamic(Rigidbody& rb) {
    const Transform& t = rb.transform();
    // The pose can be dereferenced because push has just found the world reporting this body as
    // dynamic.
    const Pose origin = originOf(rb, *world_.pose(rb.body_));
    Pose target{t.position(), t.rotation()};
    // A changed local pose means the object itself was moved; an unchanged one means that a parent
    // carried it.
    const bool placed = t.localPosition() != rb.writtenLocalPosition_ ||
                        t.localRotation() != rb.writtenLocalRotation_;
    // Re-parenting can change the local pose while the world pose stays put. The dot product is
    // taken absolute because q and -q are the same rotation.
    const bool inPlace = glm::length(target.position - rb.writtenPosition_) < 1e-4f &&
                         std::fabs(glm::dot(target.rotation, rb.writtenRotation_)) > 1.0f - 1e-6f;
    if (!placed || inPlace) {
        // Carried by a moving parent (or re-parented where it stood): the body moves as
        // the transform did since our last write, from where the body really is (ahead
        // of an interpolated transform).
        const glm::quat carry = target.rotation * glm::inverse(rb.writtenRotation_);
        // Say the transform was written at x = 10 while the body was already at 10.2, and the
        // parent moved by 5: the target goes from 15 to 15.2, so the body loses none of its lead.
        target.position += carry * (origin.position - rb.writtenPosition_);
        target.rotation = glm::normalize(carry * origin.rotation);
    }
    // The velocity keeps its direction relative to the body, so a car carried round by
    // a platform keeps rolling the way it faces.
    const glm::quat turn = target.rotation * glm::inverse(origin.rotation);
    const glm::vec3 velocity = turn * *world_.linearVelocity(rb.body_);
    const glm::vec3 spin = turn * *world_.angularVelocity(rb.body_);
    world_.teleport(rb.body_, target.position + target.rotation * rb.offset_, target.rotation,
                    VelocityMode::Keep);
    world_.setLinearVelocity(rb.body_, velocity);
    world_.setAngularVelocity(rb.body_, spin);
    // Both ends of the interpolation move to the new place, so the jump is not drawn as a slide.
    rb.from_ = target;
    rb.to_ = target;
}

Pose PhysicsSystem::originOf(const Rigidbody& rb, const Pose& body) {
    return {body.position - body.rotation * rb.offset_, body.rotation};
}

float PhysicsSystem::alpha(const Time& time) const {
    // simulated_ is the game time the steps have reached. With steps of 0.02 s, a frame at 1.03
    // and steps up to 1.02 give 0.5.
    const double left = (time.time - simulated_) / double(Time::fixedDeltaTime);
    return float(std::clamp(left, 0.0, 1.0));
}

void PhysicsSystem::write(Rigidbody& rb, const Pose& origin) {
    Transform& t = rb.transform();
    // The stamp matters as well: a transform moved by someone else, or by its parent, has to be
    // written even if the body's pose is unchanged.
    if (origin.position == rb.writtenPosition_ && origin.rotation == rb.writtenRotation_ &&
        t.changeStamp() == rb.stamp_) {
        return;  // at rest: leave the transform (and its stamp) alone
    }
    t.setPositionAndRotation(origin.position, origin.rotation);
    rb.writtenPosition_ = origin.position;
    rb.writtenRotation_ = origin.rotation;
    // Read back after the write, since the local values depend on the parent. moveDynamic compares
    // against them to tell a placed object from a carried one.
    rb.writtenLocalPosition_ = t.localPosition();
    rb.writtenLocalRotation_ = t.localRotation();
}

void PhysicsSystem::collectDynamic() {
    // The list is gathered again when bodies or rigidbodies changed; otherwise a frame skips
    // asking the world about each one.
    if (dynamicLayout_ != world_.layoutRevision() || dynamicMembership_ != membership_) {
        dynamic_.clear();
        for (Rigidbody* rb : rigidbodies_) {
            if (!rb->body_.isNull() && world_.type(rb->body_) == BodyType::Dynamic &&
                world_.isEnabled(rb->body_)) {
                dynamic_.push_back(rb);
            }
        }
        dynamicLayout_ = world_.layoutRevision();
        dynamicMembership_ = membership_;
    }
    // A copy, because callers filter and reorder it. Depths are read afresh each time, so depths
    // 2, 0, 1 become 0, 1, 2 even after a re-parenting.
    scratch_.assign(dynamic_.begin(), dynamic_.end());
    // Parents first: writing a parent moves its children's world poses. An insertion
    // sort: stable, and no allocation twice a frame for the few dynamic bodies there are.
    for (std::size_t i = 1; i < scratch_.size(); ++i) {
        Rigidbody* rb = scratch_[i];
        const int depth = depthOf(rb->transform());
        std::size_t j = i;
        for (; j > 0 && depthOf(scratch_[j - 1]->transform()) > depth; --j)
            scratch_[j] = scratch_[j - 1];
        scratch_[j] = rb;
    }
}

void PhysicsSystem::pullTransforms(const Time& time) {
    collectDynamic();
    // A world a full step or more behind the clock gives 1, and lerp then returns the new pose
    // exactly.
    const float a = alpha(time);
    for (Rigidbody* rb : scratch_) {
        rb->to_ = originOf(*rb, *world_.pose(rb->body_));
        write(*rb, rb->interpolate_ ? lerp(rb->from_, rb->to_, a) : rb->to_);
    }
    // Our own writes are not moves from outside.
    for (Rigidbody* rb : scratch_)
        rb->stamp_ = rb->transform().changeStamp();
}

void PhysicsSystem::onInput(Engine& engine) {
    const Time& time = engine.time();
    if (!clockStarted_) {
        // The clock starts at the beginning of the first frame, so that frame's own time still
        // counts as not yet simulated.
        simulated_ = time.time - time.deltaTime;
        clockStarted_ = true;
    }
    // The engine drops game time beyond a few steps a frame; so do we.
    const double most = double(Time::fixedDeltaTime) * Engine::kMaxPhysicsStepsPerFrame;
    // Without this, time dropped in a long stall would remain as a permanent lag, and alpha would
    // stay at 1 from then on.
    simulated_ = std::max(simulated_, time.time - most);

    // Interpolated bodies show where they are between their last two steps, also in
    // frames without a step. One moved from outside waits for the next step instead.
    // A frame that steps writes them after its last step, which is what its hooks and
    // its picture see; writing them here as well would only be overwritten.
    if (engine.physicsStepDue()) return;
    collectDynamic();
    std::erase_if(scratch_, [](Rigidbody* rb) {
        return !rb->interpolate_ || rb->transform().changeStamp() != rb->stamp_;
    });
    const float a = alpha(time);
    for (Rigidbody* rb : scratch_)
        write(*rb, lerp(rb->from_, rb->to_, a));
    for (Rigidbody* rb : scratch_)
        rb->stamp_ = rb->transform().changeStamp();
}

bool PhysicsSystem::side(std::uint64_t key, Side& out) const {
    auto it = owners_.find(key);
    if (it == owners_.end()) return false;
    const Owner& owner = it->second;
    if (owner.collider) {
        out.owner = owner.collider;
        out.collider = owner.collider;
    } else {
        // An event names bodies, not parts, so the first part stands for the whole compound; a
        // rigidbody without colliders stands for itself.
        out.owner = owner.rigidbody;
        const auto& parts = owner.rigidbody->parts_;
        out.collider = parts.empty() ? static_cast<Component*>(owner.rigidbody) : parts.front();
    }
    if (!out.owner->alive()) return false;
    out.object = out.owner->gameObject().shared_from_this();
    return true;
}

namespace {

template <class Hook>
void send(GameObject& object, const char* name, const Contact& contact, Hook hook) {
    Scene* scene = object.scene();
    // An earlier hook may have destroyed the object or taken it out of its scene.
    if (!scene || !object.alive()) return;
    // A copy: a hook may add components.
    const std::vector<std::shared_ptr<Component>> components = object.components();
    for (const auto& c : components) {
        // Tested just before each call, because a hook that ran earlier in this loop may have
        // disabled a later component.
        if (!c->isActiveAndEnabled()) continue;
        scene->guarded(*c, name, [&] { hook(*c, contact); });
    }
}

}  // namespace

void PhysicsSystem::deliver(const std::vector<ContactEvent>& events) {
    for (const ContactEvent& e : events) {
        Side a;
        Side b;
        // If either owner has left since the event was recorded, its key is no longer found and
        // neither side is told.
        if (!side(e.userDataA, a) || !side(e.userDataB, b)) continue;
        auto both = [&](const char* name, auto hook) {
            if (!a.live() || !b.live()) return;
            send(*a.object, name, Contact{*b.object, b.collider}, hook);
            // Checked again because the first side's hooks may have disabled or destroyed either
            // one; the second side then hears nothing.
            if (!a.live() || !b.live()) return;
            send(*b.object, name, Contact{*a.object, a.collider}, hook);
        };
        switch (e.kind) {
            case ContactKind::TriggerEnter:
                both("onTriggerEnter",
                     [](Component& c, const Contact& contact) { c.onTriggerEnter(contact); });
                break;
            case ContactKind::TriggerStay:
                both("onTriggerStay",
                     [](Component& c, const Contact& contact) { c.onTriggerStay(contact); });
                break;
            case ContactKind::TriggerExit:
                both("onTriggerExit",
                     [](Component& c, const Contact& contact) { c.onTriggerExit(contact); });
                break;
            case ContactKind::CollisionEnter:
                both("onCollisionEnter",
                     [](Component& c, const Contact& contact) { c.onCollisionEnter(contact); });
                break;
        }
    }
}

void PhysicsSystem::onPhysicsStep(Engine& engine, float dt) {
    // Bodies must exist before transforms are pushed to them, and fresh ones already carry the
    // current stamp.
    prepare();
    pushTransforms();
    // The starting pose is taken after the push and before the step, so interpolation covers this
    // step's motion alone.
    for (Rigidbody* rb : rigidbodies_) {
        if (rb->interpolate_ && !rb->body_.isNull())
            rb->from_ = originOf(*rb, *world_.pose(rb->body_));
    }
    const std::vector<ContactEvent>& events = world_.step(dt);
    // Advanced before pullTransforms, whose alpha measures from it.
    simulated_ += double(dt);
    pullTransforms(engine.time());
    // Last, so that hooks see the final transforms; a collider or rigidbody they add gets its body
    // at the next step.
    deliver(events);
}

GameObject* PhysicsSystem::objectOf(BodyId body) const {
    const auto key = world_.userData(body);
    if (!key) return nullptr;
    Side s;
    // The result is a plain pointer: the shared hold in Side ends on return, so it does not keep
    // the object alive.
    return side(*key, s) ? s.object.get() : nullptr;
}

}  // namespace platform::physics
