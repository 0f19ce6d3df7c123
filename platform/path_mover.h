#pragma once
// Moves its object along a smooth curve (Catmull-Rom) through waypoints placed in the scene, at a
// set speed in metres per second, turned to face along the curve. The waypoints' positions are
// read when the mover starts, so the path stays put while the object flies it.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_builder.h"

namespace sky::platform {

enum class PathLoop { None, Loop, PingPong };

class PathMover : public Component {
    SKY_COMPONENT(PathMover)
public:
    std::vector<Ref<GameObject>> waypoints;
    float speed = 10;
    PathLoop loop_mode = PathLoop::None;
    bool play_on_start = false;
    bool face_path = true;
    // Called, like the event, when a path with loop mode none has been flown to its end.
    Binding on_path_end;
    Event<> PathEnded;

    // Moves on from where it stopped; from the first waypoint when new or after reaching the end.
    void start_moving();
    void stop();
    bool moving() const { return moving_; }
    // Metres along the path from its first waypoint.
    float travelled() const { return s_; }
    float path_length() const { return table_.empty() ? 0 : table_.back(); }

    void start() override;
    void update() override;
    static void declare(TypeBuilder<PathMover>& t);
    // The mover's fields and operations, for types that extend it.
    template <class T>
    static void declare_mover(TypeBuilder<T>& t) {
        t.field("waypoints", &PathMover::waypoints);
        t.field("speed", &PathMover::speed);
        t.field("loop_mode", &PathMover::loop_mode);
        t.field("play_on_start", &PathMover::play_on_start);
        t.field("face_path", &PathMover::face_path);
        t.field("on_path_end", &PathMover::on_path_end);
        t.method("start_moving", &PathMover::start_moving);
        t.method("stop", &PathMover::stop);
    }

protected:
    // Runs at the end of a path with loop mode none, before the event and the binding.
    virtual void on_path_end_reached() {}

private:
    bool build_path();
    void place();
    Vec3 point(float u) const;
    Vec3 tangent(float u) const;
    float param_at(float s) const;

    std::vector<Vec3> points_;
    std::vector<float> table_;  // arc length at each sample
    float s_ = 0;
    int direction_ = 1;
    bool moving_ = false;
    bool built_ = false;
    bool finished_ = false;
    bool closed_ = false;
};

}  // namespace sky::platform

template <>
struct sky::EnumNames<sky::platform::PathLoop> {
    static std::vector<std::string> names() { return {"none", "loop", "ping-pong"}; }
};
