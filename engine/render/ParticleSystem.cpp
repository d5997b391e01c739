/*
 * Emits, moves and ages particles on a clock private to each system, and works out how each one
 * looks at its present age. Play, Pause and Stop set the state; Advance does the work each step,
 * first dropping expired particles and moving the rest, then walking the emission cycle. Each
 * stretch of the cycle goes to EmitWindow, which turns rate and bursts into a count for Spawn.
 * Particles keep birth and death times on clock_ rather than an age, so colour, size and bounds
 * are derived when asked for.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Stepped by an odd constant for each system built, so seeds do not repeat until all 32-bit values
// are used, and the same order of construction gives the same sequences.
std::uint32_t g_nextSeed = 0x9e3779b9u;
constexpr float kGravity = 9.81f;
}  // namespace

// Keys must be in rising time order: the first key not before t ends the blend and the one before
// it starts it. Two keys at one time make a hard step, the earlier colour at that time and the
// later just after it. No keys give white, which leaves a multiplied start colour unchanged.
Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().time) return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            float span = b.time - a.time;
            return Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.0f);
        }
    }
    return keys.back().color;
}

ParticleSystem::ParticleSystem() : rng_(g_nextSeed += 0x6d2b79f5u) {}

float ParticleSystem::Random01() {
    // xorshift32: the system's own sequence.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // 24 bits fit a float exactly, so the result is at least 0 and strictly below 1; converting
    // all 32 bits could round up to 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Family(bool withChildren, bool activeOnly, std::vector<ParticleSystem*>& out) {
    // Without children activeOnly is not consulted: the system itself is taken even on an inactive
    // object.
    if (!withChildren)
        out.push_back(this);
    else
        gameObject()->GetComponentsInChildren<ParticleSystem>(out, !activeOnly);
}

// Borrowed, so playing or stopping a pooled effect's systems allocates nothing. A static, not a
// thread-local: a world torn down at exit (among the main thread's thread-locals) still stops
// its systems, and statics go after them. Particle systems live on the main thread.
ReusedList<ParticleSystem*>& ParticleSystem::FamilyScratch() {
    static ReusedList<ParticleSystem*> scratch;
    return scratch;
}

// A system that does not loop stays Playing while its last particles live, so finished_ has to be
// checked too.
bool ParticleSystem::isEmitting() const { return state_ == State::Playing && delayLeft_ <= 0 && !finished_; }

// Rewinds the emission cycle only. clock_ runs on, because living particles measure their birth
// and death on it.
void ParticleSystem::Restart() {
    cycleTime_ = 0;
    carry_ = 0;
    finished_ = false;
    delayLeft_ = std::max(0.0f, main.startDelay);
}

void ParticleSystem::Play(bool withChildren) {
    auto family = FamilyScratch().Borrow();
    Family(withChildren, true, *family);
    for (ParticleSystem* p : *family) {
        if (p->state_ == State::Playing) continue;
        // Only a stopped system rewinds; a paused one resumes with its cycle time, remaining delay
        // and owed fraction intact.
        if (p->state_ == State::Stopped) p->Restart();
        p->state_ = State::Playing;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    auto family = FamilyScratch().Borrow();
    Family(withChildren, false, *family);
    for (ParticleSystem* p : *family) {
        p->state_ = State::Stopped;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p->particles_.clear();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    auto family = FamilyScratch().Borrow();
    Family(withChildren, true, *family);
    // Stopped systems stay stopped, so a later Play starts them from the beginning instead of
    // resuming.
    for (ParticleSystem* p : *family)
        if (p->state_ == State::Playing) p->state_ = State::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
    auto family = FamilyScratch().Borrow();
    Family(withChildren, false, *family);
    for (ParticleSystem* p : *family) p->particles_.clear();
}

void ParticleSystem::Emit(int count) { Spawn(count); }

// Builds each particle in the emitter's space and converts it if the simulation runs in world
// space. Particles beyond the room left are dropped, not postponed: with a maximum of 1000 and 990
// alive, a request for 25 adds 10.
void ParticleSystem::Spawn(int count) {
    int room = std::max(0, main.maxParticles - particleCount());
    count = std::min(count, room);
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    const Transform* t = transform();
    for (int i = 0; i < count; ++i) {
        // The box keeps this direction, and a disabled shape keeps both values.
        Vector3 pos(0), dir(0, 0, 1);
        if (shape.enabled) {
            const float pi2 = 2.0f * Mathf::PI;
            switch (shape.shapeType) {
                case ParticleSystemShapeType::Sphere:
                case ParticleSystemShapeType::Hemisphere: {
                    // Equal slices of z have equal area on a sphere, so uniform z and angle spread
                    // directions evenly, without crowding at the poles.
                    float z = Random01() * 2 - 1, a = Random01() * pi2, r = std::sqrt(std::max(0.0f, 1 - z * z));
                    dir = Vector3(r * std::cos(a), r * std::sin(a), z);
                    if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::abs(dir.z);
                    // Volume grows with the cube of the radius, so the cube root fills the ball
                    // evenly: a draw of 0.5 lands at about 0.79 of the radius.
                    pos = dir * (shape.radius * std::cbrt(Random01()));
                    break;
                }
                case ParticleSystemShapeType::Cone: {
                    // Area grows with the square of the radius, so the root fills the disc evenly:
                    // a draw of 0.25 gives r = 0.5.
                    float a = Random01() * pi2, r = std::sqrt(Random01());
                    Vector3 onDisc(r * std::cos(a), r * std::sin(a), 0);
                    pos = onDisc * shape.radius;
                    // The clamp keeps the tangent finite. The tilt grows from none at the axis to
                    // the full angle at the rim; at 25 degrees, a particle halfway out leans about
                    // 13.
                    float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
                    dir = Vec3::Normalized(Vector3(onDisc.x * spread, onDisc.y * spread, 1));
                    break;
                }
                case ParticleSystemShapeType::Box:
                    pos = Vector3((Random01() - 0.5f) * shape.boxSize.x, (Random01() - 0.5f) * shape.boxSize.y,
                                  (Random01() - 0.5f) * shape.boxSize.z);
                    break;
                case ParticleSystemShapeType::Circle: {
                    float a = Random01() * pi2, r = std::sqrt(Random01());
                    dir = Vector3(std::cos(a), std::sin(a), 0);
                    pos = dir * (r * shape.radius);
                    break;
                }
            }
        }
        Particle p;
        p.velocity = dir * main.startSpeed;
        p.position = pos;
        // World particles are converted once, at birth, so later movement of the emitter does not
        // drag them along.
        if (world) {
            p.position = t->TransformPoint(pos);
            p.velocity = t->TransformDirection(p.velocity);
        }
        p.startColor = main.startColor;
        p.startSize = main.startSize;
        // Advance has already moved clock_ and the older particles, so one emitted there is born
        // at the step's end and first moves in the next step.
        p.born = clock_;
        p.dies = clock_ + main.startLifetime;
        particles_.push_back(p);
    }
}

// Size is a single number, so the largest axis stands for the whole scale, by magnitude so that
// mirroring does not turn it negative: (1, -3, 2) gives 3.
float ParticleSystem::SizeScale() const {
    switch (main.scalingMode) {
        case ParticleSystemScalingMode::Hierarchy: {
            Vector3 s = transform()->lossyScale();
            return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        }
        case ParticleSystemScalingMode::Local: {
            Vector3 s = transform()->localScale();
            return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        }
        case ParticleSystemScalingMode::Shape: break;
    }
    return 1;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return main.simulationSpace == ParticleSystemSimulationSpace::World ? p.position
                                                                        : transform()->TransformPoint(p.position);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    if (!colorOverLifetime.enabled) return p.startColor;
    double life = p.dies - p.born;
    // Born at 10 and dying at 15, a particle has t = 0.4 when the clock reads 12. One without a
    // lifetime counts as at its end.
    float t = life > 0 ? static_cast<float>((clock_ - p.born) / life) : 1.0f;
    return p.startColor * colorOverLifetime.color.Evaluate(Mathf::Clamp01(t));
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    float size = p.startSize * SizeScale();
    if (!sizeOverLifetime.enabled) return size;
    double life = p.dies - p.born;
    float t = life > 0 ? static_cast<float>((clock_ - p.born) / life) : 1.0f;
    return size * sizeOverLifetime.size.Evaluate(Mathf::Clamp01(t));
}

Bounds ParticleSystem::particleBounds() const {
    if (particles_.empty()) return Bounds(transform()->position(), Vec3::zero);
    // Starts from a real particle, so the world origin is not pulled into the box.
    Bounds b(WorldPosition(particles_.front()), Vec3::zero);
    float biggest = 0;
    for (const Particle& p : particles_) {
        b.Encapsulate(WorldPosition(p));
        biggest = std::max(biggest, CurrentSize(p));
    }
    b.Expand(biggest);
    return b;
}

Bounds ParticleSystemRenderer::bounds() const {
    if (auto* ps = GetComponent<ParticleSystem>()) return ps->particleBounds();
    return Renderer::bounds();
}

// Emission for the cycle-time window [from, to).
void ParticleSystem::EmitWindow(float from, float to) {
    if (!emission.enabled) return;
    // Fractions carry over between steps: at 10 a second and steps of 0.016 s, 0.16 is added each
    // time, so the seventh step reaches 1.12, emits one and keeps 0.12.
    carry_ += std::max(0.0f, emission.rateOverTime) * (to - from);
    // The tolerance keeps rates that divide the frame evenly from lagging a particle behind.
    int n = static_cast<int>(std::floor(carry_ + 1e-4f));
    // May leave a tiny negative rest when the tolerance rounded up, which pays back the particle
    // given early.
    carry_ -= static_cast<float>(n);
    for (auto& b : emission.bursts)
        if (b.time >= from && b.time < to) n += std::max(0, b.count);
    if (n > 0) Spawn(n);
}

void ParticleSystem::Advance(float dt) {
    // Returning before the clock moves freezes ages as well as positions.
    if (state_ == State::Paused) return;
    dt *= std::max(0.0f, main.simulationSpeed);
    if (dt <= 0) return;
    clock_ += dt;
    // Stopped and empty (most systems, most of the time): nothing moves, nothing comes.
    if (particles_.empty() && state_ != State::Playing) return;
    const double now = clock_;
    // Removing the dead before emission frees their room under maxParticles in the same step.
    std::erase_if(particles_, [now](const Particle& p) { return p.dies <= now; });
    Vector3 fall(0, -kGravity * main.gravityModifier * dt, 0);
    // Gravity points down in the world, but local particles move along the emitter's axes, so it
    // is turned into those once for all of them.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local && fall.y != 0)
        fall = transform()->InverseTransformDirection(fall);
    // In scalars: every particle every frame, and vector temporaries cost a sanitized build dearly.
    const float fx = fall.x, fy = fall.y, fz = fall.z;
    for (Particle& p : particles_) {
        Vector3& v = p.velocity;
        v.x += fx;
        v.y += fy;
        v.z += fz;
        p.position.x += v.x * dt;
        p.position.y += v.y * dt;
        p.position.z += v.z * dt;
    }
    // Particles of a stopped system have still moved and expired above; only emission ends here.
    if (state_ != State::Playing) return;

    float left = dt;
    if (delayLeft_ > 0) {
        // The delay can end mid-step: with 0.04 s of it left in a step of 0.1 s, emission gets the
        // remaining 0.06 s.
        float used = std::min(delayLeft_, left);
        delayLeft_ -= used;
        left -= used;
    }
    const float duration = main.duration;
    // A cycle far shorter than the step (or too short to move `left` at all) must not spin here:
    // past this many restarts the rest of the step is dropped.
    constexpr int kMaxCyclesPerStep = 1000;
    int cycles = 0;
    while (left > 0 && !finished_) {
        if (duration <= 0) {  // no cycle to speak of: the rate alone, bursts once
            EmitWindow(0, left);
            if (!main.loop) finished_ = true;
            break;
        }
        if (cycleTime_ >= duration) {  // also when the duration was shortened mid-cycle
            if (!main.loop) {
                finished_ = true;
                break;
            }
            if (++cycles > kMaxCyclesPerStep) break;
            cycleTime_ = 0;
        }
        // Cuts the step at the cycle's end: at 4.9 of 5 with 0.3 s left, the windows are 4.9 to 5
        // and then 0 to 0.2, so bursts early in the new cycle are not missed.
        float step = std::min(left, duration - cycleTime_);
        EmitWindow(cycleTime_, cycleTime_ + step);
        cycleTime_ += step;
        left -= step;
    }
    // The loop ends once the step is used up, so a cycle finishing exactly with it is noticed
    // here.
    if (!main.loop && duration > 0 && cycleTime_ >= duration) finished_ = true;
    if (finished_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::OnEnable() {
    RenderSystem::Get().particleSystems.Add(this);
    // Descendants are left out, as each one's own OnEnable follows its own playOnAwake.
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    state_ = State::Stopped;
    particles_.clear();
    if (auto* rs = World::Current().Find<RenderSystem>()) rs->particleSystems.Remove(this);
}

}  // namespace engine
