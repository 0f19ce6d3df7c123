// Web requests against a real HTTP server on 127.0.0.1 and against local files: answers, every
// kind of failure, the size and pixel limits, and that no frame ever waits on the network.
#include <chrono>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/reflect/type_builder.h"
#include "engine/time/routine_runner.h"
#include "engine/render/texture.h"
#include "engine/web/web.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/png_bytes.h"

namespace sky::test {
namespace {

using namespace std::chrono_literals;

// Sends requests through the engine's web service and checks the answer, the error text or the
// time taken. A test first prepares server routes or files, then calls get and steps frames until
// the request reports done, since results arrive as frames run. WebWaiter covers the other way to
// wait: its routine suspends on a request and records the frame in which it resumed. The fixture
// holds the server and sets short timeouts, which a test may lower before it sends its request.
class WebWaiter : public Component {
    SKY_COMPONENT(WebWaiter)
public:
    // Must be set before the routine starts, because wait_for reads it when its body begins.
    std::shared_ptr<WebRequest> request;
    // Stays at -1 until the routine resumes, a value no frame count takes.
    int resumed_frame = -1;
    RoutineTask wait_for() {
        WaitWeb wait{request};
        co_await wait;
        resumed_frame = static_cast<int>(engine().time().frame_count());
    }
    static void declare(TypeBuilder<WebWaiter>&) {}
};
SKY_REGISTER_COMPONENT(WebWaiter)

class WebTest : public EngineFixture {
protected:
    // Both timeouts are shorter than the 10 seconds finish allows, so a stuck request ends with
    // its own error first.
    WebTest() {
        web(engine).settings().connect_timeout_ms = 2000;
        web(engine).settings().total_timeout_ms = 3000;
    }
    // Frames until the request is done (at most a few seconds of real time).
    void finish(const std::shared_ptr<WebRequest>& r) {
        auto end = std::chrono::steady_clock::now() + 10s;
        while (!r->done() && std::chrono::steady_clock::now() < end) {
            step();
            // The pause gives the server and the transfer real time to progress; without it the
            // loop would just spin through frames.
            std::this_thread::sleep_for(1ms);
        }
        // A fatal assertion in a helper ends the helper alone, so the calling test still runs its
        // next lines.
        ASSERT_TRUE(r->done()) << r->url();
    }
    HttpServer server;
};

TEST_F(WebTest, TextBytesAndTexturesArrive) {
    server.route("/ad/1.json", {200, R"({"slots":[]})", "application/json"});
    server.route("/img/car.png", {200, png_bytes(8, 4), "image/png"});
    auto text = web(engine).get(server.url("/ad/1.json"), WebAnswer::Text);
    auto image = web(engine).get(server.url("/img/car.png?1593"), WebAnswer::Texture);
    // These frames move the image request along as well, so the second finish may have little or
    // nothing left to wait for.
    finish(text);
    finish(image);
    EXPECT_EQ(text->error(), "");
    EXPECT_EQ(text->text(), R"({"slots":[]})");
    EXPECT_EQ(text->status(), 200);
    ASSERT_TRUE(image->ok()) << image->error();
    ASSERT_TRUE(image->texture());
    EXPECT_EQ(image->texture()->width(), 8);
    EXPECT_EQ(image->texture()->height(), 4);
    // The encoded bytes stay available beside the decoded texture.
    EXPECT_EQ(image->bytes().size(), png_bytes(8, 4).size());
    EXPECT_EQ(server.count("/img/car.png?1593"), 1) << "the query goes to the server";
}

TEST_F(WebTest, FailuresEndWithAnErrorText) {
    server.route("/500", {500, "broken", "text/plain"});
    server.route("/drop", {200, std::string(3000, 'x'), "text/plain", HttpAnswer::Mode::Drop});
    server.route("/big", {200, std::string(5000, 'x'), "text/plain"});
    // The content type claims a PNG, yet the refusal must come from the bytes themselves.
    server.route("/garbage.png", {200, "this is not an image", "image/png"});
    // Found by the fuzzer: an empty first IDAT.
    server.route("/empty_idat.png", {200, png_bytes(4, 4).substr(0, 33) + std::string("\0\0\0\0IDAT", 8) + "junk", "image/png"});
    // The segment announces 16 bytes, but 7 of them are present, so the data ends inside the
    // JPEG's first segment.
    server.route("/photo.jpg", {200, std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11), "image/jpeg"});
    server.route("/huge.png", {200, png_claiming(5000, 5000), "image/png"});
    server.route("/absurd.png", {200, png_claiming(100000, 100000), "image/png"});
    // Just 50000 pixels, fewer than images accepted elsewhere, so this one is refused for the
    // length of its side and not for its area.
    server.route("/wide.png", {200, png_claiming(5000, 10), "image/png"});
    // Lies between the two long bodies: 5000 bytes is over the limit, while 3000 stays under it,
    // so /drop fails for the broken connection and not for its size.
    web(engine).settings().max_text_bytes = 4096;
    struct Case {
        std::string url;
        WebAnswer kind;
        std::string error_part;
    } cases[] = {
        {server.url("/missing"), WebAnswer::Text, "HTTP error 404"},
        {server.url("/500"), WebAnswer::Text, "HTTP error 500"},
        {server.url("/drop"), WebAnswer::Text, "dropped"},
        {server.url("/big"), WebAnswer::Text, "larger than 4096 bytes"},
        {server.url("/garbage.png"), WebAnswer::Texture, "not a PNG or JPEG image"},
        {server.url("/photo.jpg"), WebAnswer::Texture, "JPEG image is malformed"},
        {server.url("/empty_idat.png"), WebAnswer::Texture, "malformed"},
        {server.url("/huge.png"), WebAnswer::Texture, "more than allowed"},
        {server.url("/wide.png"), WebAnswer::Texture, "more than allowed"},
        {server.url("/absurd.png"), WebAnswer::Texture, "image"},
        {"http://127.0.0.1:" + std::to_string(HttpServer::closed_port()) + "/x", WebAnswer::Text, "refused"},
        {"ftp://127.0.0.1/x", WebAnswer::Text, "unsupported address"},
        {"gopher://x", WebAnswer::Bytes, "unsupported address"},
        {"http://127.0.0.1/\n", WebAnswer::Text, "control characters"},
    };
    for (const Case& c : cases) {
        auto r = web(engine).get(c.url, c.kind);
        finish(r);
        EXPECT_NE(r->error().find(c.error_part), std::string::npos) << c.url << ": " << r->error();
        // Holds even where a complete body arrived, as with the garbage image.
        EXPECT_TRUE(r->bytes().empty()) << c.url << ": a failed answer keeps no bytes";
        EXPECT_FALSE(r->texture()) << c.url;
    }
}

TEST_F(WebTest, AStalledServerTimesOutWhileEveryFrameGoesOn) {
    server.route("/stall", {200, "", "text/plain", HttpAnswer::Mode::Stall});
    // Lowered from the fixture's 3000 so the test is short, but still long enough to stand out
    // against a normal frame.
    web(engine).settings().total_timeout_ms = 600;
    auto r = web(engine).get(server.url("/stall"), WebAnswer::Text);
    auto started = std::chrono::steady_clock::now();
    double longest = 0;
    while (!r->done() && std::chrono::steady_clock::now() - started < 10s) {
        auto t0 = std::chrono::steady_clock::now();
        step();
        // Times the step alone; the sleep below is outside the measurement.
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(r->done());
    EXPECT_EQ(r->error(), "the request timed out");
    // Generous for a loaded machine: a frame that waited on the network would take the whole 0.6 s.
    EXPECT_LT(longest, 0.3) << "a frame waited on the network";
}

TEST_F(WebTest, SlowAnswersArriveWithinTheLimitAndRoutinesResumeOnThem) {
    // The 300 ms delay is a tenth of the total timeout, so the answer is late but must still
    // succeed.
    server.route("/slow", {200, "late", "text/plain", HttpAnswer::Mode::Normal, 300ms});
    auto& w = engine.create_object("W").add_component<WebWaiter>();
    w.request = web(engine).get(server.url("/slow"), WebAnswer::Text);
    w.start_routine(w.wait_for());
    step();
    // A single frame should pass long before the delayed answer, so the routine must still be
    // suspended.
    EXPECT_EQ(w.resumed_frame, -1);
    finish(w.request);
    EXPECT_EQ(w.request->text(), "late");
    // finish stops right after the frame that completed the request, so the current count is still
    // that frame's number.
    EXPECT_EQ(w.resumed_frame, static_cast<int>(engine.time().frame_count())) << "resumed in the frame it finished";
}

TEST_F(WebTest, LocalFilesReadThroughFileUrls) {
    write_file(dir / "assets/ad/1.json", R"({"slots":[]})");
    write_file(dir / "assets/img/car.png", png_bytes(3, 2));
    // A directory named like an image, to show that the kind of file decides and not its
    // extension.
    std::filesystem::create_directories(dir / "assets/folder.png");
    struct Case {
        std::string url;
        WebAnswer kind;
        std::string error_part;  // empty: success
    } cases[] = {
        {"file://" + (dir / "assets/ad/1.json").string(), WebAnswer::Text, ""},
        {"file:///" + (dir / "assets/ad/1.json").string(), WebAnswer::Text, ""},  // "file:///" + an absolute path
        {"file://" + (dir / "assets/img/car.png").string() + "?1593", WebAnswer::Texture, ""},
        {"file://" + (dir / "assets/missing.png").string(), WebAnswer::Texture, "cannot open"},
        {"file://" + (dir / "assets/folder.png").string(), WebAnswer::Texture, "not a regular file"},
        {"file:///dev/zero", WebAnswer::Bytes, "not a regular file"},
        {"file://" + (dir / "assets/ad/1.json").string(), WebAnswer::Texture, "not a PNG or JPEG image"},
        {"file://host/etc/passwd", WebAnswer::Text, "not a local file"},
    };
    for (const Case& c : cases) {
        auto r = web(engine).get(c.url, c.kind);
        // Even a local file is not answered inside get, so callers see the same order of events as
        // with the network.
        EXPECT_FALSE(r->done()) << "answers come in the next frame";
        finish(r);
        // Success needs its own comparison: searching for an empty text would match any error.
        if (c.error_part.empty()) EXPECT_EQ(r->error(), "") << c.url;
        else EXPECT_NE(r->error().find(c.error_part), std::string::npos) << c.url << ": " << r->error();
    }
    // Changed after the loop so the cases above keep the default limit; the file holds 12 bytes,
    // three times what is now allowed.
    web(engine).settings().max_text_bytes = 4;
    auto big = web(engine).get("file://" + (dir / "assets/ad/1.json").string(), WebAnswer::Text);
    finish(big);
    EXPECT_NE(big->error().find("larger than 4 bytes"), std::string::npos) << big->error();
}

TEST_F(WebTest, DroppingTheLastReferenceCancelsTheTransfer) {
    server.route("/stall", {200, "", "text/plain", HttpAnswer::Mode::Stall});
    auto r = web(engine).get(server.url("/stall"), WebAnswer::Text);
    // The stalled server never completes the answer, and three frames take far less than the
    // timeout, so the request is still in flight when it is counted.
    step(3);
    EXPECT_EQ(web(engine).in_flight(), 1u);
    r.reset();
    // The transfer is cleared while a frame runs, so one step comes between dropping the reference
    // and reading the count.
    step();
    EXPECT_EQ(web(engine).in_flight(), 0u);
}

}  // namespace
}  // namespace sky::test
