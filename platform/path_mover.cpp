/*
 * Turns waypoint positions into a curve and steps along it by distance, so the speed stays nearly
 * even however far apart the waypoints lie. start_moving() has build_path() copy the positions and
 * fill a table of arc lengths; then update() advances s_ and place() turns that distance back into
 * a curve parameter through the table. points_, table_ and closed_ must come from the same build,
 * since the curve functions read them together without checking.
 */
#include "platform/path_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine.h"

namespace sky::platform {

SKY_REGISTER_COMPONENT(PathMover)

void PathMover::declare(TypeBuilder<PathMover>& t) { declare_mover(t); }

namespace {
constexpr int samples_per_segment = 24;
}

void PathMover::start() {
    // Room for the path now, while its mission is set up, so setting off later allocates nothing.
    points_.reserve(waypoints.size());
    // A closed path has as many segments as waypoints, an open one has one fewer, so this holds
    // either kind; the extra entry is the zero at the start.
    table_.reserve(waypoints.size() * samples_per_segment + 1);
    if (play_on_start) start_moving();
}

bool PathMover::build_path() {
    points_.clear();
    for (const auto& w : waypoints)
        if (w) points_.push_back(w->transform().position());
    if (points_.size() < 2) {
        Log::error("PathMover on " + game_object().path() + ": needs two waypoints, has " +
                   std::to_string(points_.size()));
        return false;
    }
    closed_ = loop_mode == PathLoop::Loop;
    int segments = static_cast<int>(points_.size()) - (closed_ ? 0 : 1);
    // Entry j is the length up to u = j / 24, summed from straight chords; three waypoints on an
    // open path give 2 segments and 49 entries.
    table_.assign(1, 0.0f);
    Vec3 prev = point(0);
    for (int i = 1; i <= segments * samples_per_segment; ++i) {
        Vec3 p = point(static_cast<float>(i) / samples_per_segment);
        table_.push_back(table_.back() + glm::length(p - prev));
        prev = p;
    }
    return true;
}

// Uniform Catmull-Rom; an open path mirrors its end points to get the outer controls.
Vec3 PathMover::point(float u) const {
    const int n = static_cast<int>(points_.size());
    const int segments = n - (closed_ ? 0 : 1);
    // The path's end belongs to its last segment: with three open waypoints, u = 2 gives i = 1 and
    // t = 1.
    int i = std::clamp(static_cast<int>(std::floor(u)), 0, segments - 1);
    float t = u - static_cast<float>(i);
    auto at = [&](int k) -> Vec3 {
        if (closed_) return points_[static_cast<std::size_t>(((k % n) + n) % n)];
        if (k < 0) return 2.0f * points_[0] - points_[1];
        if (k >= n) return 2.0f * points_[static_cast<std::size_t>(n - 1)] - points_[static_cast<std::size_t>(n - 2)];
        return points_[static_cast<std::size_t>(k)];
    };
    Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

Vec3 PathMover::tangent(float u) const {
    const float h = 1e-3f;
    const float top = static_cast<float>(table_.size() - 1) / samples_per_segment;
    float a = std::max(0.0f, u - h), b = std::min(top, u + h);
    return point(b) - point(a);
}

float PathMover::param_at(float s) const {
    // With entries 0, 2, 5 and s = 3.5, k is 2 and f is 0.5, so the result is 1.5 / 24.
    auto it = std::lower_bound(table_.begin(), table_.end(), s);
    if (it == table_.begin()) return 0;
    if (it == table_.end()) return static_cast<float>(table_.size() - 1) / samples_per_segment;
    std::size_t k = static_cast<std::size_t>(it - table_.begin());
    float span = table_[k] - table_[k - 1];
    float f = span > 0 ? (s - table_[k - 1]) / span : 0;
    return (static_cast<float>(k - 1) + f) / samples_per_segment;
}

void PathMover::start_moving() {
    if (!built_ || finished_) {
        if (!build_path()) return;
        built_ = true;
        finished_ = false;
        s_ = 0;
        direction_ = 1;
        place();
    }
    moving_ = true;
}

void PathMover::stop() { moving_ = false; }

void PathMover::place() {
    float u = param_at(s_);
    Vec3 p = point(u);
    if (face_path) {
        // Direction -1 turns the object round on the way back. Where points coincide there is no
        // direction to face, and the old rotation stays.
        Vec3 d = tangent(u) * static_cast<float>(direction_);
        if (glm::length(d) > 1e-6f) transform().set_position_and_rotation(p, quat_look_rotation(d));
        else transform().set_position(p);
    } else {
        transform().set_position(p);
    }
}

void PathMover::update() {
    if (!moving_) return;
    const float length = path_length();
    s_ += static_cast<float>(direction_) * speed * engine().time().delta_time();
    bool ended = false;
    switch (loop_mode) {
        case PathLoop::None:
            s_ = std::max(s_, 0.0f);  // a negative speed holds at the start
            if (s_ >= length) s_ = length, ended = true;
            break;
        case PathLoop::Loop:
            // The second fmod brings negative distances into range: length 10 and s_ = -3 give 7.
            if (length > 0) s_ = std::fmod(std::fmod(s_, length) + length, length);
            break;
        case PathLoop::PingPong:
            // Bounce off either end, keeping the overshoot.
            if (s_ > length) s_ = 2 * length - s_, direction_ = -1;
            // Also handles a step past both ends: length 10 and s_ = 25 give -5 above, then 5,
            // going forward again.
            if (s_ < 0) s_ = -s_, direction_ = 1;
            s_ = std::clamp(s_, 0.0f, length);
            break;
    }
    place();
    if (!ended) return;
    // Set before the callbacks, so one that calls start_moving() begins a fresh run and is not
    // switched off again afterwards.
    moving_ = false;
    finished_ = true;
    on_path_end_reached();
    PathEnded.emit();
    if (on_path_end.target && !call_method(*on_path_end.target, on_path_end.method, on_path_end.arg))
        Log::error("PathMover on " + game_object().path() + ": no method " + on_path_end.method + " to call");
}

}  // namespace sky::platform
