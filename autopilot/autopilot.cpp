/*
 * Plays a list of missions as a state machine that step() moves along once a frame. A step updates
 * flight_, clears a prompt that covers the game, then acts for the current stage, clicking through
 * act() and steering through apply(). A try runs from Menu to Outcome or breaks off into Abandon.
 * finish() books the try and sets again_, which advance() reads after a later click to choose
 * between the same mission and the next. Once screen_ is set, the same stages run with its flying,
 * its retries and its reading of the briefing.
 */
#include "autopilot/autopilot.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/engine.h"

namespace sky::autopilot {
namespace {

constexpr long long frames_between_clicks = 12;  // a person's pace, and the UI's frame to react

}  // namespace

std::string result_line(const MissionResult& r) {
    // snprintf cuts the text to fit the buffer, so a very long outcome is shortened and never
    // overruns it.
    char line[160];
    std::snprintf(line, sizeof line, "mission %2d  %-11s  %-9s  game %6.1f s  wall %6.1f s", r.number, kind_name(r.kind),
                  r.outcome.c_str(), r.game_seconds, r.wall_seconds);
    if (r.tries == 0) return line;
    std::string out = line + std::string("  tries ") + std::to_string(r.tries);
    // Three tries with two misses end the line with "  tries 3 (failed: Crashed; timed out)"; the
    // closing bracket is added only when something was missed.
    for (std::size_t i = 0; i < r.missed.size(); ++i) out += (i ? "; " : " (") + r.missed[i];
    return r.missed.empty() ? out : out + ")";
}

Autopilot::Autopilot(Engine& engine, std::vector<int> missions, bool repeat)
    : engine_(engine), eyes_(engine), hands_(engine, eyes_), missions_(std::move(missions)), repeat_(repeat) {
    // With no missions done() must be true from the start, because current() takes a remainder by
    // the list's size.
    if (missions_.empty()) repeat_ = false;
}

void Autopilot::fly_by_screen(std::uint64_t seed, int tries) {
    screen_ = std::make_unique<ScreenPilot>(eyes_, seed);
    // At least one try, whatever the caller passes.
    max_tries_ = std::max(1, tries);
}

void Autopilot::advance() {
    // The counters start afresh only for a new mission. A repeated one keeps them, so its tries
    // and restarts add up towards their limits.
    if (!again_) ++next_, tries_ = 0, restarts_ = 0;
    again_ = false;
    stage_ = Stage::Menu;
}

bool Autopilot::all_succeeded() const {
    // A mission gets its result when its last try ends, so a list still being flown counts as not
    // succeeded.
    if (results_.size() < missions_.size()) return false;
    for (const auto& r : results_)
        if (!r.success) return false;
    return true;
}

std::string Autopilot::doing() const {
    if (done()) return "done";
    std::string what = "mission " + std::to_string(current()) + ": ";
    switch (stage_) {
        case Stage::Menu: return what + "menus";
        case Stage::ToMarker: return what + "to the start marker";
        case Stage::Briefing: return what + "briefing";
        case Stage::Flying:
            if (screen_) return what + screen_->doing();
            return what + (pilot_ ? pilot_->doing() : std::string("starting"));
        case Stage::Outcome: return what + "outcome";
        case Stage::Abandon: return what + "abandoning";
    }
    return what;
}

// True only when the click went through, so callers change stage on its result. A refused click
// leaves acted_at_ alone and may be tried again on the next frame; a successful one at frame 100
// blocks the next until frame 112.
bool Autopilot::act(std::string_view tail) {
    if (frame_ - acted_at_ < frames_between_clicks) return false;
    if (!hands_.click(tail)) return false;
    acted_at_ = frame_;
    return true;
}

void Autopilot::apply(const Stick& s) {
    stick_ = s;
    // The on-screen hold buttons; the arrow keys when a button cannot be reached.
    const std::pair<const char*, const char*> holds[] = {
        {"SpeedUpClick", "Up"}, {"SpeedDownClick", "Down"}, {"LeftTurnClick", "Left"}, {"RightTurnClick", "Right"}};
    const bool on[] = {s.up, s.down, s.left, s.right};
    for (int i = 0; i < 4; ++i) {
        // Both calls are made every time, also to let go: a button that is reached releases its
        // arrow key, and a control that is off releases both.
        const bool reached = hands_.hold(holds[i].first, on[i]);
        hands_.key(holds[i].second, on[i] && !reached);
    }
    hands_.key("W", s.forward);
    hands_.key("S", s.back);
    hands_.key("Q", s.turn_left);
    hands_.key("E", s.turn_right);
}

// Ends a try, and the mission too unless another try is left. The caller sets the next stage
// itself.
void Autopilot::finish(bool success, const std::string& outcome) {
    ++tries_;
    // With three tries, failures one and two set again_ and return below without a result; the
    // third failure, or a success, is recorded.
    again_ = !success && tries_ < max_tries_;
    hands_.let_go();
    pilot_.reset();
    if (screen_ && !success) {
        // The outcome screen's reason, as the player reads it.
        const std::string why = eyes_.showing("M_failed_Panel/FailReason") ? eyes_.text("M_failed_Panel/FailReason") : "";
        missed_.push_back(why.empty() ? outcome : outcome + ": " + why);
    }
    if (again_) return;
    MissionResult r;
    r.number = current();
    r.kind = kind_;
    r.success = success;
    r.outcome = outcome;
    // began_ dates from the mission's first try, so both times cover the failed tries and the
    // menus between them.
    r.game_seconds = engine_.time().frame_time() - began_;
    r.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_began_).count();
    if (screen_) {
        r.tries = tries_;
        r.missed = std::move(missed_);
        // After a final failure the last entry describes the try already given in outcome, so it
        // is dropped: three failures leave two entries. After a success all stay. The empty check
        // keeps size() - 1 from wrapping round.
        if (success || !r.missed.empty()) r.missed.resize(success ? r.missed.size() : r.missed.size() - 1);
        missed_.clear();
    }
    results_.push_back(r);
}

bool Autopilot::step() {
    if (done()) return false;
    hands_.forget_changes();
    ++frame_;
    const double now = engine_.time().frame_time();
    if (screen_) screen_->observe(flight_, now);
    else if (GameObject* heli = eyes_.helicopter()) flight_.observe(*heli, now);

    // Whatever covers the game first: the consent screen, the rate-us popup, a crash prompt.
    if (eyes_.showing("AdsPersonlize/Continue")) {
        act("AdsPersonlize/Continue");
        return true;
    }
    if (eyes_.showing("Rate_us_popup_panel/close_Rate_us_popup")) {
        hands_.let_go();
        act("Rate_us_popup_panel/close_Rate_us_popup");
        return true;
    }

    const int n = current();
    const bool won = eyes_.showing("M_complete_Panel"), lost = eyes_.showing("M_failed_Panel");
    // Counted from the click in the missions list, separately for each try. The stage changes
    // before the switch, so abandoning begins in this same frame.
    if ((stage_ == Stage::ToMarker || stage_ == Stage::Briefing || stage_ == Stage::Flying) &&
        now - try_began_ > time_limit) {
        finish(false, "timed out");
        stage_ = Stage::Abandon;
    }
    switch (stage_) {
        case Stage::Menu:
            if (eyes_.showing("MainMenuPanel/GoToGarage")) act("MainMenuPanel/GoToGarage");
            else if (eyes_.showing("VehicleSelectionPanel/Play")) act("VehicleSelectionPanel/Play");
            else if (eyes_.showing("LoadingPanel")) break;
            else if (eyes_.showing("Missions_Panel")) {
                // Buttons count from 0 and missions from 1: mission 7 is GoToMission6.
                const std::string button = "Missions_Panel/GoToMission" + std::to_string(n - 1);
                // The screen pilot learns the kind from the briefing.
                if (!screen_) kind_ = hub::mission_facts(n - 1).kind;
                else if (tries_ == 0) kind_ = Kind::None;
                if (act(button)) {
                    stage_ = Stage::ToMarker;
                    // A further try keeps the first one's start times; only try_began_ moves with
                    // each click.
                    if (tries_ == 0) {
                        began_ = now;
                        wall_began_ = std::chrono::steady_clock::now();
                    }
                    try_began_ = now;
                    flight_.reset();
                    if (screen_) screen_->forget();
                }
            } else if (eyes_.showing("MissionsBtn/OpenMissionsPanel")) {
                act("MissionsBtn/OpenMissionsPanel");
            } else if (eyes_.showing("Pause_Panel/Pause_Resume")) {
                act("Pause_Panel/Pause_Resume");
            }
            break;
        case Stage::ToMarker: {
            if (eyes_.showing("LoadingPanel")) break;
            if (eyes_.showing("mission_Assign_panel")) {
                hands_.let_go();
                stage_ = Stage::Briefing;
                break;
            }
            if (screen_) {
                // Placed facing its marker: straight on until the briefing comes up, or give
                // this try up when it does not. A helicopter that does not answer the controls
                // at all is put back in the garage and taken out again, as a person would
                // (not a try at the mission).
                if (screen_->not_answering(now) && restarts_ < 2) {
                    ++restarts_;
                    hands_.let_go();
                    // finish() is not called here, so tries_ stays as it was; again_ alone makes
                    // advance() pick the same mission. After two such restarts the 40 second limit
                    // below decides.
                    again_ = true;
                    stage_ = Stage::Abandon;
                } else if (now - try_began_ > 40) {
                    finish(false, "no briefing");
                    stage_ = Stage::Abandon;
                } else {
                    apply(screen_->slip(screen_->to_marker(flight_), now));
                }
                break;
            }
            GameObject* marker = eyes_.find("StartMarkers/" + std::to_string(n));
            if (!marker || !eyes_.helicopter()) break;
            Leg leg;
            const Vec3 m = marker->transform().position();
            leg.to = Vec3(m.x, m.y + 1.5f, m.z);
            leg.speed = 5;
            leg.clearance = 0;
            apply(flight_.fly(leg, eyes_));
            break;
        }
        case Stage::Briefing: {
            // The screen pilot reads the briefing to its end (it types itself out) before Go.
            // Read from when Go is offered and the panel names this mission: before that it may
            // still show the last one.
            bool read = true;
            if (screen_) {
                const bool this_one = eyes_.text("mission_no_text") == std::to_string(n);
                const std::string text = eyes_.showing("mission_Assign_panel/Go") && this_one
                                             ? eyes_.text("mission_Assign_panel/Mission_des_text")
                                             : "";
                // Each change of text restarts the wait, so Go is pressed only after the briefing
                // has stood still for more than half a second. Text that last grew at 10.0 s is
                // taken as complete after 10.5 s.
                if (text != briefing_) briefing_ = text, briefing_at_ = now;
                read = !briefing_.empty() && now - briefing_at_ > 0.5;
            }
            if (read && eyes_.showing("mission_Assign_panel/Go") && act("mission_Assign_panel/Go")) {
                stage_ = Stage::Flying;
                if (screen_) {
                    // Has to come before begin(), which is handed the kind read from the finished
                    // briefing.
                    kind_ = ScreenPilot::kind_of_briefing(briefing_);
                    screen_->begin(kind_, now);
                }
                pilot_ = std::make_unique<MissionPilot>(kind_, n);
                flight_.reset();
            }
            break;
        }
        case Stage::Flying:
            if (won || lost) {
                // Books the try while the outcome panel is still up, since finish() reads the fail
                // reason from it.
                finish(won, won ? "success" : "failed");
                stage_ = Stage::Outcome;
                outcome_at_ = now;
                break;
            }
            if (screen_ && eyes_.showing("GamePlay")) apply(screen_->slip(screen_->fly(flight_, hands_, now), now));
            else if (pilot_ && eyes_.showing("GamePlay")) apply(pilot_->step(eyes_, flight_, hands_, now));
            break;
        case Stage::Outcome:
            // A person reads the outcome before pressing on (and the game finishes putting the
            // mission away meanwhile).
            if (screen_ && now - outcome_at_ < 1.5) break;
            // The respawn prompt goes first; Continue is pressed once it no longer shows.
            if (eyes_.showing("RespawnAfterCrash/resapwn")) act("RespawnAfterCrash/resapwn");
            else if (won && act("M_complete_Panel/Continue")) advance();
            else if (lost && act("M_failed_Panel/Continue")) advance();
            break;
        case Stage::Abandon:
            // Back to the main menu through the pause screen, which puts the mission away.
            hands_.let_go();
            // Takes one click at a time over several frames: Pause opens the pause screen, whose
            // Home then ends the stage. If an outcome panel came up meanwhile its own Home does
            // the same, and a briefing is aborted first.
            if (eyes_.showing("Pause_Panel/Home")) {
                if (act("Pause_Panel/Home")) advance();
            } else if (eyes_.showing("GamePlay/Pause_Resume")) {
                act("GamePlay/Pause_Resume");
            } else if (won || lost) {
                if (act(won ? "M_complete_Panel/Home" : "M_failed_Panel/Home")) advance();
            } else if (eyes_.showing("mission_Assign_panel/Abort")) {
                act("mission_Assign_panel/Abort");
            }
            break;
    }
    // Already false in the frame whose click left the last mission, unless the list repeats.
    return !done();
}

}  // namespace sky::autopilot
