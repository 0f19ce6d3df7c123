// Input scripts driving a UI through the real pointer path: clicks that call bound methods,
// holds, drags, and clicks that must fail loudly (covered, hidden, not interactable).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

using nlohmann::json;

// A title, a filled bar, a button that changes both, a hold button, a button under a cover, a
// hidden button, a switched-off button and a joystick.
constexpr const char* scene = R"({"objects": [{"name": "Ui", "components": [{"type": "Canvas"}], "children": [
  {"name": "Title", "components": [{"type": "RectTransform", "fields": {"anchored_position": [0, 300], "size_delta": [600, 50]}},
                                   {"type": "Text", "fields": {"text": "Ready", "font_size": 30}}]},
  {"name": "Bar", "components": [{"type": "RectTransform", "fields": {"anchored_position": [0, 240], "size_delta": [400, 20]}},
                                 {"type": "Image", "fields": {"filled": true, "fill_amount": 0.25}}]},
  {"name": "Go", "components": [
    {"type": "RectTransform", "fields": {"anchored_position": [-300, 0], "size_delta": [160, 60]}},
    {"type": "Image"},
    {"type": "Button", "fields": {"on_click": [
      {"target": "/Ui/Title", "component": "Text", "method": "set_text", "arg": "Clicked"},
      {"target": "/Ui/Bar", "component": "Image", "method": "set_fill_amount", "arg": 1}]}}],
   "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "Go"}}]}]},
  {"name": "Lift", "components": [
    {"type": "RectTransform", "fields": {"anchored_position": [0, 0], "size_delta": [160, 60]}},
    {"type": "Image"},
    {"type": "Button", "fields": {
      "on_press": [{"target": "/Ui/Title", "method": "set_text", "arg": "Lifting"}],
      "on_release": [{"target": "/Ui/Title", "method": "set_text", "arg": "Hovering"}]}}]},
  {"name": "Buried", "components": [{"type": "RectTransform", "fields": {"anchored_position": [300, 0]}}, {"type": "Image"}, {"type": "Button"}]},
  {"name": "Cover", "components": [{"type": "RectTransform", "fields": {"anchored_position": [300, 0], "size_delta": [300, 300]}},
                                   {"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}}]},
  {"name": "Away", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
  {"name": "Off", "components": [{"type": "RectTransform", "fields": {"anchored_position": [0, -150]}}, {"type": "Image"},
                                 {"type": "Button", "fields": {"interactable": false}}]},
  {"name": "Stick", "components": [{"type": "RectTransform", "fields": {"anchored_position": [-400, -200], "size_delta": [200, 200]}},
                                   {"type": "Image"}, {"type": "DragArea"}],
   "children": [{"name": "Knob", "components": [{"type": "RectTransform", "fields": {"size_delta": [50, 50]}}, {"type": "Image"}]}]}
]}]})";

// Runs the game program headless on one small fixed UI scene and judges it from outside, by exit
// code, error text and JSON state reports. The fixture writes the scene once per test; run then
// writes a timed script, starts the program in the temporary folder and leaves the final state in
// out.json. Scripts may ask for further reports along the way, which tests load by name with
// report and search with showing. Runs within one test share the folder, so a later run replaces
// the script and the final report of an earlier one, and a report must be read before the next
// run.
struct UiScript : ::testing::Test {
    TempDir dir;
    UiScript() { write_file(dir / "ui.json", scene); }
    // The script and the final report are given as bare names because the program's working folder
    // is the temporary one. That is also where a script line such as "state before.json" puts its
    // file, so report finds both kinds in the same place.
    ProgramResult run(const std::string& script) {
        write_file(dir / "s.txt", script);
        return run_program(skyhaul_binary(),
                           {"--headless", "--data-dir", (dir / "data").string(), "--scene", (dir / "ui.json").string(),
                            "--script", "s.txt", "--state", "out.json"},
                           dir.path());
    }
    json report(const std::string& name = "out.json") { return json::parse(read_file(dir / name)); }
    // Looks for an exact path and returns nullptr when the object is not showing. The result
    // points into the report passed in, so that report must outlive it; a temporary report will do
    // only within a single expression.
    static const json* showing(const json& r, const std::string& path) {
        for (const auto& e : r["showing"])
            if (e["path"] == path) return &e;
        return nullptr;
    }
};

// The report at 0.1 s comes before the click at 0.2 s, so the two reports show the same objects on
// either side of it. One click must run both calls in the button's list, the text change and the
// bar going from 0.25 to 1.
TEST_F(UiScript, ClickCallsTheBoundMethodsAndTheReportShowsIt) {
    ProgramResult r = run("0.1 state before.json\n0.2 click Go\n0.3 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    json before = report("before.json"), after = report();
    ASSERT_NE(showing(before, "/Ui/Title"), nullptr);
    EXPECT_EQ((*showing(before, "/Ui/Title"))["text"], "Ready");
    EXPECT_EQ((*showing(before, "/Ui/Bar"))["fill_amount"], 0.25);
    EXPECT_EQ((*showing(after, "/Ui/Title"))["text"], "Clicked");
    EXPECT_EQ((*showing(after, "/Ui/Bar"))["fill_amount"], 1.0);
    // Every object showing, in draw order; the hidden one is not there.
    std::vector<std::string> paths;
    for (const auto& e : after["showing"]) paths.push_back(e["path"]);
    // The order is depth first: a parent, then its children, then the next sibling, which puts
    // Label between Go and Lift. Buried is listed although Cover lies over it, and Off although it
    // is switched off; only the inactive Away is left out.
    const std::vector<std::string> expected = {"/Ui", "/Ui/Title", "/Ui/Bar", "/Ui/Go", "/Ui/Go/Label", "/Ui/Lift",
                                               "/Ui/Buried", "/Ui/Cover", "/Ui/Off", "/Ui/Stick", "/Ui/Stick/Knob"};
    EXPECT_EQ(paths, expected);
    EXPECT_EQ((*showing(after, "/Ui/Go/Label"))["text"], "Go");
    // The label's text belongs to the child and is not passed up to the button. Go's image is not
    // a filled one, so it reports no fill amount either.
    EXPECT_FALSE(showing(after, "/Ui/Go")->contains("text"));
    EXPECT_FALSE(showing(after, "/Ui/Go")->contains("fill_amount"));
}

// Lift is held while Stick is dragged, so two presses are down at once. Letting Lift go at 0.3 s
// must not end the drag, which moves on at that same time and finishes only with drag_end.
TEST_F(UiScript, HoldAndDragThroughThePointerPath) {
    ProgramResult r = run(
        "0 watch Knob RectTransform anchored_position\n"
        "0.1 press Lift\n"
        "0.1 drag Stick 0 0.5\n"  // a scroll position of 0: the knob pushed fully right
        "0.2 state held.json\n"
        "0.3 release Lift\n"
        "0.3 drag Stick 0.5 1\n"  // the same finger on: fully down
        "0.4 state moved.json\n"
        "0.5 drag_end Stick\n"
        "0.6 quit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Index 0 is enough because the script watches a single object.
    auto knob = [](const json& j) { return j["watched"][0]["fields"]["RectTransform"]["anchored_position"]; };
    json held = report("held.json"), moved = report("moved.json"), end = report();
    EXPECT_EQ((*showing(held, "/Ui/Title"))["text"], "Lifting");
    // The knob's travel is half the difference of the two sizes, (200 - 50) / 2 = 75. Position 0.5
    // is the centre and the scale runs against the movement, so X 0 gives +75 and Y 0.5 gives 0.
    EXPECT_EQ(knob(held), json::array({75.0, 0.0}));
    EXPECT_EQ((*showing(moved, "/Ui/Title"))["text"], "Hovering");
    // X is back at 0.5, giving 0, and Y 1 gives -75, which is down because Y grows upwards in the
    // scene.
    EXPECT_EQ(knob(moved), json::array({0.0, -75.0}));
    // Ending the drag returns the knob to the centre; without that it would stay at -75.
    EXPECT_EQ(knob(end), json::array({0.0, 0.0}));
}

// A script that cannot do what a line asks must stop with code 3 and say which line failed and
// why, instead of carrying on as if the step had worked.
TEST_F(UiScript, ScriptsThatCannotReachTheirTargetStopWithCode3) {
    struct Case {
        std::string script;
        // Matched as a part of the error output, so a case may leave out the line prefix and give
        // just the reason.
        std::string expected;
    };
    const Case cases[] = {
        {"0 click Go\n0.1 click Buried\n", "line 2 (\"0.1 click Buried\"): cannot click: /Ui/Buried is covered by /Ui/Cover"},
        {"0.1 click Away\n", "line 1 (\"0.1 click Away\"): cannot click: /Ui/Away is hidden"},
        {"0.1 click Off\n", "line 1 (\"0.1 click Off\"): cannot click: /Ui/Off is not interactable"},
        {"0.1 click Title\n", "cannot click: /Ui/Title is not a button or drag area"},
        {"0.1 click Nowhere\n", "line 1 (\"0.1 click Nowhere\"): no object named Nowhere"},
        {"0.1 release Lift\n", "/Ui/Lift was not pressed by this script"},
        {"0.1 drag Go 0.5 0.5\n", "/Ui/Go is not a drag area"},
        {"0.1 drag Stick 2 0.5\n", "X and Y are positions from 0 to 1"},
        {"# a comment\n0.1 screenshot shot.png\n", "line 2 (\"0.1 screenshot shot.png\"): the screenshot shot.png cannot be taken"},
    };
    // The checks in the loop do not end the test, so one wrong message does not hide the results
    // of the cases after it.
    for (const auto& c : cases) {
        ProgramResult r = run(c.script);
        EXPECT_EQ(r.exit_code, 3) << c.script;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.script << " said: " << r.err;
    }
    // The failed click did nothing; the one before it did.
    run("0 click Go\n0.1 click Buried\n");
    // This also relies on the final report being written when a script stops with an error.
    EXPECT_EQ((*showing(report(), "/Ui/Title"))["text"], "Clicked");
}

}  // namespace
}  // namespace sky::test
