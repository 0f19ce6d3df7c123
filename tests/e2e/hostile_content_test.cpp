// Hostile content, through the real program: each case is an asset folder with one fault. A fault
// in a scene or template stops the run with the file and place and a non-zero exit, writes
// nothing to the store, and neither exhausts memory nor hangs. A damaged sound is logged with its
// file and plays as silence, as the engine does for any bad asset (materials and images: see
// tests/engine/render/material_test.cpp).
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/store.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace sky::test {
namespace {

// Points SKYHAUL_ASSETS at a folder while the object lives, then puts the earlier state back. The
// variable belongs to the whole test process, so hold this in a local that outlives the
// run_program call.
struct AssetsFolder {
    explicit AssetsFolder(const std::filesystem::path& p) {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        if (const char* v = std::getenv("SKYHAUL_ASSETS")) old = v;
        setenv("SKYHAUL_ASSETS", p.c_str(), 1);
    }
    ~AssetsFolder() {
        if (old) setenv("SKYHAUL_ASSETS", old->c_str(), 1);
        else unsetenv("SKYHAUL_ASSETS");
    }
    // Empty when the variable was not set, which the destructor must tell apart from a variable
    // set to an empty text.
    std::optional<std::string> old;
};

// With "[", "]", depth 2 and inner "x" this gives [[x]].
std::string nested(const std::string& open, const std::string& close, int depth, const std::string& inner) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// Each level adds an object and an array, so two levels of JSON. Depth 100 makes 202 with the
// outer pair, under the parser's limit of 256, and so reaches the object limit of 64. Depth 12000
// makes 24002 and is stopped while parsing.
std::string deep_children(int depth) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

// The first zero is written before the loop, so n = 3 gives [0,0,0] and any n below 1 still gives
// [0].
std::string big_array(int n) {
    std::string s = "[0";
    for (int i = 1; i < n; ++i) s += ",0";
    return s + "]";
}

// The keys follow the name directly, so they must begin with a comma; an empty text gives an
// object with a name only.
std::string one_object(const std::string& keys) { return R"({"objects": [{"name": "A")" + keys + "}]}"; }

// The template's root counts as well: n = 999 makes 1000 objects for each copy.
std::string many_children(int n) {
    std::string s = R"({"template": {"name": "T", "children": [)";
    for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + R"({"name": "c"})";
    return s + "]}}";
}

// With 1000 objects per copy, instances 0 to 249 reach exactly 250000, which is allowed, and the
// next one goes over. That is why TooManyCopies expects the fault at $.objects[250].
std::string many_instances(int n) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + R"({"instance": "templates/t.json"})";
    return s + "]}";
}

// The length is passed because the header holds zero bytes, and a string built from the literal
// alone would end at the first. It must stand above hostile_cases, which uses it while being
// initialised.
const std::string wav_header = std::string("RIFF\x24\x10\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\x10\0\0", 44);

struct HostileCase {
    // Also becomes the test's name, so it must be unique and made of letters and digits.
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  // under the asset folder
    std::vector<std::string> said;                            // each must appear in stderr or the log
    bool stops = true;                                         // false: logged, and the run goes on
};

// GoogleTest finds this by argument lookup and prints the case name instead of the contents, which
// run to 65 MiB in one case.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// Faults found while parsing are expected with a line, later ones with a $ path. So 1e999, too big
// for a double, is reported by line, while 1e300 fits a double but not a float and is reported by
// path.
const std::vector<HostileCase> hostile_cases = {
    {"MissingTemplate", {{"scenes/s.json", R"({"objects": [{"instance": "templates/gone.json"}]})"}},
     {"scenes/s.json: $.objects[0].instance", "templates/gone.json", "not found"}},
    {"NumberPastDoubleRange", {{"scenes/s.json", "{\"objects\": [{\"name\": \"A\",\n \"position\": [1e999, 0, 0]}]}"}},
     {"scenes/s.json: line 2, column", "number overflow"}},
    {"NumberPastDoubleInATemplate",
     {{"scenes/s.json", R"({"objects": [{"instance": "templates/t.json"}]})"},
      {"templates/t.json", R"({"template": {"name": "T", "scale": [1, -1e999, 1]}})"}},
     {"scenes/s.json: $.objects[0].instance", "templates/t.json: line 1", "number overflow"}},
    {"NumberPastFloatRange", {{"scenes/s.json", one_object(R"(, "position": [1e300, 0, 0])")}},
     {"scenes/s.json: $.objects[0].position", "finite"}},
    {"NaNIsNotJson", {{"scenes/s.json", one_object(R"(, "rotation": [NaN, 0, 0])")}},
     {"scenes/s.json: line 1", "JSON syntax error"}},
    {"InfinityIsNotJson", {{"scenes/s.json", one_object(R"(, "scale": [Infinity, 1, 1])")}},
     {"scenes/s.json: line 1", "JSON syntax error"}},
    {"SettingPastFloatRange",
     {{"scenes/s.json", one_object(R"(, "components": [{"type": "AudioSource", "fields": {"volume": -1e300}}])")}},
     {"scenes/s.json: $.objects[0].components[0].fields.volume", "finite"}},
    {"DeepChildren", {{"scenes/s.json", deep_children(100)}}, {"scenes/s.json: $.objects[0]", "nested more than 64"}},
    {"VeryDeepChildren", {{"scenes/s.json", deep_children(12000)}}, {"scenes/s.json: line 1", "nested more than 256"}},
    {"DeepArrays", {{"scenes/s.json", R"({"objects": )" + nested("[", "]", 100000, "") + "}"}},
     {"scenes/s.json: line 1", "nested more than 256"}},
    {"TooManyCopies",
     {{"scenes/s.json", many_instances(260)}, {"templates/t.json", many_children(999)}},
     {"scenes/s.json: $.objects[250]", "more than 250000 objects"}},
    {"HugeArrayField",
     {{"scenes/s.json", one_object(R"(, "components": [{"type": "AudioSource", "fields": {"volume": )" +
                                       big_array(1'000'000) + "}}]")}},
     {"scenes/s.json: $.objects[0].components[0].fields.volume", "expected a number"}},
    {"VeryLargeSceneFile", {{"scenes/s.json", std::string(65 << 20, ' ')}}, {"scenes/s.json", "larger than 64 MiB"}},
    {"SceneIsAFolder", {{"scenes/s.json/x", ""}}, {"scenes/s.json", "is a folder"}},
    {"TruncatedWav",
     {{"scenes/s.json", one_object(R"(, "components": [{"type": "AudioSource", "fields": {"clip": "sounds/cut.wav", "play_on_awake": true}}])")},
      {"sounds/cut.wav", wav_header + "\x01\x02"}},
     {"sounds/cut.wav"}, false},
};

class HostileContent : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileContent, StopsNamingFileAndPlaceWithNothingStored) {
    const HostileCase& c = GetParam();
    TempDir dir;
    std::filesystem::create_directories(dir / "assets" / "scenes");
    for (const auto& [name, text] : c.files) {
        std::filesystem::create_directories((dir / "assets" / name).parent_path());
        // A name ending in /x only makes folders: scenes/s.json/x leaves scenes/s.json as a
        // folder, with no file written.
        if (!name.ends_with("/x")) write_file(dir / "assets" / name, text);
    }
    AssetsFolder assets(dir / "assets");
    // Three frames end a run that gets past loading, so the damaged sound case finishes without a
    // script.
    ProgramResult r = run_program(skyhaul_binary(),
                                  {"--headless", "--data-dir", (dir / "data").string(), "--scene", "scenes/s.json",
                                   "--frames", "3", "--state", (dir / "state.json").string()},
                                  dir.path());
    // A fault that stops the run is told on stderr, and a logged one may be only in the report,
    // which need not exist after a stop. Both are searched.
    std::string said = r.err + (std::filesystem::exists(dir / "state.json") ? read_file(dir / "state.json") : "");
    if (c.stops) {
        EXPECT_NE(r.exit_code, 0) << r.err;
        // A crash is non-zero too. Codes from 128 up stand for death by a signal, such as 139 for
        // signal 11, and must not pass as an orderly stop.
        EXPECT_LT(r.exit_code, 128) << "killed by a signal: " << r.err;
    } else {
        EXPECT_EQ(r.exit_code, 0) << r.err;
    }
    for (const auto& w : c.said) EXPECT_NE(said.find(w), std::string::npos) << "no \"" << w << "\" in: " << r.err;
    // A store that was never created counts as nothing stored. The check covers the sound case as
    // well, where the run goes on.
    if (std::filesystem::exists(dir / "data" / "store.sqlite3")) {
        Store store(dir / "data" / "store.sqlite3");
        EXPECT_TRUE(store.all().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Content, HostileContent, ::testing::ValuesIn(hostile_cases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// The parameterised cases run under Content/HostileContent, so this plain test can share the suite
// name without mixing fixtures.
TEST(HostileContent, MissingAssetsFolderIsNamed) {
    TempDir dir;
    // The folder is never created, so the run has to stop on the variable itself; no scene is
    // named on the command line.
    AssetsFolder assets(dir / "nowhere");
    ProgramResult r = run_program(skyhaul_binary(), {"--headless", "--data-dir", (dir / "data").string(), "--frames", "1"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("SKYHAUL_ASSETS is " + (dir / "nowhere").string() + ", which is not an assets folder"),
              std::string::npos)
        << r.err;
    // Stricter than the cases above: the store file must not even be created.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "store.sqlite3"));
}

}  // namespace
}  // namespace sky::test
