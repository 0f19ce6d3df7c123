#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/particles/particle_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace sky {
namespace {

constexpr float pi = 3.14159265358979f;

// A soft round dot, for particle systems that name no material.
const std::shared_ptr<Material>& default_particle_material() {
    static const std::shared_ptr<Material> material = [] {
        const int n = 32;
        auto t = std::make_shared<Texture>(n, n, "particle");
        t->repeat = false;
        auto& px = t->edit_pixels();
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
                float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                px[static_cast<std::size_t>((y * n + x) * 4 + 3)] = static_cast<std::uint8_t>(std::min(1.0f, a * 1.6f) * 255);
            }
        auto m = std::make_shared<Material>("particle");
        m->set_main_texture(std::move(t));
        m->set_lit(false);
        m->set_transparent(true);
        return m;
    }();
    return material;
}

// GameObject::path's "/Root/Child", spelled into reused storage: seeding an emitter in play
// allocates nothing.
std::string& path_scratch() {
    static thread_local std::string s = [] {
        std::string r;
        r.reserve(256);
        return r;
    }();
    return s;
}

std::string_view path_in(const GameObject& object, std::string& out) {
    std::size_t length = 0;
    for (const GameObject* o = &object; o; o = o->parent()) length += 1 + o->name().size();
    out.resize(length);
    std::size_t end = length;
    for (const GameObject* o = &object; o; o = o->parent()) {
        end -= o->name().size();
        out.replace(end, o->name().size(), o->name());
        out[--end] = '/';
    }
    return out;
}

}  // namespace

SKY_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::declare(TypeBuilder<ParticleSystem>& t) {
    SKY_FIELD(t, play_on_awake);
    SKY_FIELD(t, rate_over_time);
    SKY_FIELD(t, start_speed);
    SKY_FIELD(t, start_lifetime);
    SKY_FIELD(t, start_size);
    SKY_FIELD(t, start_color);
    SKY_FIELD(t, gravity_modifier);
    SKY_FIELD(t, world_space);
    SKY_FIELD(t, shape);
    SKY_FIELD(t, shape_angle);
    SKY_FIELD(t, shape_radius);
    SKY_FIELD(t, max_particles);
    SKY_FIELD(t, collision);
    SKY_FIELD(t, collision_kills);
    SKY_FIELD(t, bounce);
    SKY_FIELD(t, collision_mask);
    SKY_FIELD(t, collide_with_triggers);
    SKY_FIELD(t, material);
    SKY_FIELD(t, random_seed);
    SKY_METHOD(t, play);
    SKY_METHOD(t, stop);
    SKY_METHOD(t, clear);
    t.method("emit", &ParticleSystem::emit_method);
}

void ParticleSystem::awake() {
    if (play_on_awake) playing_ = true;
    // The whole budget (up to a bound) now, while the object is made, rather than at the first
    // burst or spray in play.
    particles_.reserve(static_cast<std::size_t>(std::clamp(max_particles, 1, 4096)));
    if (collision) {
        // Room for what a step's sweeps meet, so a spray's first hits allocate nothing.
        sweeps_.reserve(48);
        hits_.reserve(8);
    }
}

void ParticleSystem::on_enable() {
    Renderer::on_enable();
    ParticleWorld::of(engine()).add(*this);
}

void ParticleSystem::on_disable() {
    Renderer::on_disable();
    if (ParticleWorld* w = ParticleWorld::find(engine())) w->remove(*this);
}

void ParticleSystem::play() {
    if (!playing_) emit_carry_ = 0;
    playing_ = true;
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() {
    particles_.clear();
    ++revision_;
}

float ParticleSystem::random01() {
    if (!seeded_) {
        // Each emitter its own stream, the same every run: the game's random numbers stay
        // untouched by how many particles fly.
        seeded_ = true;
        rng_ = static_cast<std::uint64_t>(static_cast<std::uint32_t>(random_seed)) * 0x9E3779B97F4A7C15ull ^
               std::hash<std::string_view>{}(path_in(game_object(), path_scratch()));
    }
    // splitmix64
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

Vec3 ParticleSystem::random_unit() {
    float z = random01() * 2 - 1;
    float a = random01() * 2 * pi;
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

void ParticleSystem::emit(int count) {
    const Transform& t = transform();
    Vec3 origin = t.position();
    Quat rotation = t.rotation();
    for (int i = 0; i < count; ++i) emit_one(origin, rotation);
}

void ParticleSystem::emit_one(const Vec3& origin, const Quat& rotation) {
    if (particle_count() >= max_particles) return;
    Vec3 dir, at;
    if (shape == ParticleShape::Sphere) {
        dir = random_unit();
        at = dir * (shape_radius * std::cbrt(random01()));
    } else {
        // Directions spread evenly over the cone's solid angle, starting points over its base.
        float cos_max = std::cos(glm::radians(std::clamp(shape_angle, 0.0f, 90.0f)));
        float c = 1 - random01() * (1 - cos_max);
        float s = std::sqrt(std::max(0.0f, 1 - c * c));
        float a = random01() * 2 * pi;
        dir = {s * std::cos(a), s * std::sin(a), c};
        float r = shape_radius * std::sqrt(random01());
        float b = random01() * 2 * pi;
        at = {r * std::cos(b), r * std::sin(b), 0};
    }
    Particle p;
    if (world_space) {
        p.position = origin + rotation * at;
        p.velocity = rotation * dir * start_speed;
    } else {
        p.position = at;
        p.velocity = dir * start_speed;
    }
    p.previous = p.position;
    p.lifetime = start_lifetime;
    p.size = start_size;
    p.color = start_color;
    // Room for the whole budget at once (up to a bound), so a spray building up to its
    // steady state does not reallocate step after step.
    if (particles_.size() == particles_.capacity())
        particles_.reserve(std::max(particles_.capacity() * 2,
                                    static_cast<std::size_t>(std::clamp(max_particles, 1, 4096))));
    particles_.push_back(p);
    ++revision_;
}

void ParticleSystem::simulate(float dt, PhysicsWorld* physics) {
    const Transform& t = transform();
    Vec3 origin = t.position();
    Quat rotation = t.rotation();
    if (playing_ && rate_over_time > 0 && std::isfinite(rate_over_time)) {
        emit_carry_ += static_cast<double>(rate_over_time) * dt;
        // The tolerance keeps 10 a second over fifty 0.02 s steps (0.02 is not exact in
        // binary) from coming out as 9.
        auto n = static_cast<long long>(std::floor(emit_carry_ + 1e-4));
        emit_carry_ = std::max(0.0, emit_carry_ - static_cast<double>(n));
        for (long long i = 0; i < n; ++i) emit_one(origin, rotation);
    } else {
        emit_carry_ = 0;
    }
    Vec3 g = (physics ? physics->gravity() : PhysicsWorld::default_gravity) * gravity_modifier;
    if (!world_space) g = glm::inverse(rotation) * g;
    Mat4 to_world = trs_matrix(origin, rotation, Vec3(1));
    bool sweep = collision && physics;
    if (sweep) gather_sweeps(g, dt, to_world, *physics);
    if (!particles_.empty()) ++revision_;
    // In world space the box around what survives is made on the way (as particle_bounds makes it).
    Bounds box;
    float size = 0;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        bool dies = p.age >= p.lifetime;
        if (!dies) {
            p.previous = p.position;
            p.velocity += g * dt;
            p.position += p.velocity * dt;
            if (sweep) collide(p, to_world, dies, *physics);
        }
        if (dies) {
            p = particles_.back();
            particles_.pop_back();
        } else {
            if (i == 0) box = Bounds::around(p.position);
            box.encapsulate(p.position);
            box.encapsulate(p.previous);
            size = std::max(size, p.size);
            ++i;
        }
    }
    if (world_space && !particles_.empty()) {
        box.expand(size * 0.5f);
        box_ = box;
        box_revision_ = revision_;
        box_stamp_ = 0;
    }
}

namespace {
// Bullet's convex ray test misses surfaces when the ray starts within about a centimetre of
// them, so each sweep starts a little behind the particle, and a bounce leaves it farther off
// the surface than that.
constexpr float lead_in = 0.05f;
constexpr float bounce_gap = 0.06f;
}  // namespace

void ParticleSystem::gather_sweeps(const Vec3& g, float dt, const Mat4& to_world, PhysicsWorld& physics) {
    if (particles_.empty()) return;
    // Where each particle moves this step, as simulate moves it; the box around every sweep,
    // its lead-in included, with room for rounding.
    auto world = [&](const Vec3& p) { return world_space ? p : Vec3(to_world * Vec4(p, 1.0f)); };
    Vec3 lo = world(particles_.front().position), hi = lo;
    for (const Particle& p : particles_) {
        Vec3 a = world(p.position), b = world(p.position + (p.velocity + g * dt) * dt);
        lo = glm::min(lo, glm::min(a, b));
        hi = glm::max(hi, glm::max(a, b));
    }
    Vec3 room(lead_in + 0.05f);
    physics.gather_ray_region(lo - room, hi + room, sweeps_);
}

void ParticleSystem::collide(Particle& p, const Mat4& to_world, bool& dies, PhysicsWorld& physics) {
    Vec3 a = world_space ? p.previous : Vec3(to_world * Vec4(p.previous, 1.0f));
    Vec3 b = world_space ? p.position : Vec3(to_world * Vec4(p.position, 1.0f));
    Vec3 d = b - a;
    float len = glm::length(d);
    if (!(len > 1e-6f)) return;
    Vec3 dir = d / len;
    auto hit = physics.raycast(sweeps_, a - dir * lead_in, dir, len + lead_in, static_cast<std::uint32_t>(collision_mask),
                               collide_with_triggers);
    if (!hit || !hit->collider) return;
    GameObject* other = &hit->collider->game_object();
    bool known = false;
    for (const auto& h : hits_)
        if (h.get() == other) known = true;
    if (!known) hits_.emplace_back(other);
    if (collision_kills) {
        dies = true;
        return;
    }
    // Bounce: mirror the velocity in the surface and keep a share of it.
    Quat rot = glm::quat_cast(glm::mat3(to_world));
    Vec3 v = world_space ? p.velocity : rot * p.velocity;
    v = glm::reflect(v, hit->normal) * std::clamp(bounce, 0.0f, 1.0f);
    Vec3 at = hit->point + hit->normal * bounce_gap;
    p.velocity = world_space ? v : glm::inverse(rot) * v;
    p.position = world_space ? at : Vec3(glm::inverse(to_world) * Vec4(at, 1.0f));
}

void ParticleSystem::take_hits(std::vector<Ref<GameObject>>& out) {
    for (auto& h : hits_) out.push_back(std::move(h));
    hits_.clear();
}

Bounds ParticleSystem::compute_bounds(const Mat4& world) const {
    if (particles_.empty()) return Bounds::around(Vec3(world[3]));
    // The particles move only in steps (and emit and clear): between them the box stands,
    // in the emitter's space as long as the emitter stands too.
    const std::uint64_t stamp = world_space ? 0 : transform().world_stamp();
    if (box_revision_ == revision_ && box_stamp_ == stamp) return box_;
    box_ = particle_bounds();
    box_revision_ = revision_;
    box_stamp_ = stamp;
    return box_;
}

Bounds ParticleSystem::particle_bounds() const {
    Mat4 to_world = trs_matrix(transform().position(), transform().rotation(), Vec3(1));
    auto at = [&](const Vec3& p) { return world_space ? p : Vec3(to_world * Vec4(p, 1.0f)); };
    Bounds b = Bounds::around(at(particles_.front().position));
    float size = 0;
    for (const Particle& p : particles_) {
        b.encapsulate(at(p.position));
        b.encapsulate(at(p.previous));
        size = std::max(size, p.size);
    }
    b.expand(size * 0.5f);
    return b;
}

void ParticleSystem::append_geometry(const ViewInfo& view, std::vector<DrawVertex>& out) const {
    // Positions are those of fixed steps; drawing blends toward the latest so motion stays
    // smooth at any frame rate.
    RenderSystem* rs = RenderSystem::find(engine());
    float alpha = rs ? rs->step_blend() : 1.0f;
    Mat4 to_world = trs_matrix(transform().position(), transform().rotation(), Vec3(1));
    for (const Particle& p : particles_) {
        Vec3 c = p.previous + (p.position - p.previous) * alpha;
        if (!world_space) c = Vec3(to_world * Vec4(c, 1.0f));
        Vec3 r = view.right * (p.size * 0.5f);
        Vec3 u = view.up * (p.size * 0.5f);
        append_quad(out, {c - r - u, {0, 0}, p.color}, {c + r - u, {1, 0}, p.color}, {c + r + u, {1, 1}, p.color},
                    {c - r + u, {0, 1}, p.color});
    }
}

const Material* ParticleSystem::draw_material() const {
    Material* m = material.get(engine());
    return m ? m : default_particle_material().get();
}

}  // namespace sky
