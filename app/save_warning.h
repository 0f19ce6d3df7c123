#pragma once
// Tells the player on screen, at the top, whenever progress written this run has not reached the
// disk (a full disk, a data folder that cannot be made, a read-only store), for as long as that
// lasts; then "Progress saved." for a moment once a later try gets it all there. Meanwhile it asks
// the store to try again every few seconds, so a freed disk is used without waiting for the next
// reward.
#include "app/screen_note.h"
#include "engine/engine.h"

namespace sky::app {

class SaveWarning : public EngineSystem {
public:
    explicit SaveWarning(Engine& engine) : engine_(engine), note_(engine, "SaveWarning", ScreenNote::Edge::Top) {}
    void input_phase() override;

    static constexpr float retry_seconds = 5;
    static constexpr float saved_note_seconds = 3;

private:
    Engine& engine_;
    ScreenNote note_;
    std::size_t failures_seen_ = 0;
    bool warning_ = false;
    float since_retry_ = 0;
};

}  // namespace sky::app
