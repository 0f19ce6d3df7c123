// Downloaded images: PNG and JPEG of every layout decode to the right pixels, anything else is
// refused with one log line naming its address, the limits hold before any pixel memory is taken,
// and an expensive image is spread over many steps where there are no threads.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/web/image_decode.h"
#include "engine/web/image_decoding.h"
#include "engine/web/web.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/image_bytes.h"
#include "tests/support/png_bytes.h"

namespace sky::test {
namespace {

// Checks image decoding at three levels: whole images through decode_image, an ImageDecodeJob
// stepped by hand, and web requests that fetch images over HTTP or from a file while engine frames
// run. Encoded images are built in memory, some are then damaged, and the decoded size and pixels
// or the refusal text are compared with a table. The request tests choose a decoding mode first,
// start their requests, then step frames until the requests are done.
std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// The test pattern of png_encoded at (x, y), channel c.
std::uint8_t pattern(int x, int y, int c) { return static_cast<std::uint8_t>((x * 7 + y * 3 + c * 50) & 0xff); }

// Each row of the table is decoded in one call; a width of 0 marks a row that must be refused with
// the given piece of text in its reason.
TEST(ImageDecode, PngAndJpegOfEveryLayoutDecodeAndOthersAreRefused) {
    std::string jpeg_huge = jpeg_encoded(16, 16);
    // Looks for the JPEG frame header, a marker 0xff 0xc0 to 0xcf; 0xc4 is left out because it
    // starts a Huffman table. The search begins after the two-byte start marker, and the bound
    // keeps the bytes patched below inside the string.
    for (std::size_t i = 2; i + 9 < jpeg_huge.size(); ++i)
        if (static_cast<unsigned char>(jpeg_huge[i]) == 0xff && (static_cast<unsigned char>(jpeg_huge[i + 1]) & 0xf0) == 0xc0 &&
            static_cast<unsigned char>(jpeg_huge[i + 1]) != 0xc4) {
            // Height and width are big-endian at offsets 5 and 7 from the marker. Only the high
            // bytes change, so 16 (0x0010) becomes 0x7510, which is 29968.
            jpeg_huge[i + 5] = jpeg_huge[i + 7] = static_cast<char>(0x75);  // 30000-odd rows and columns
            break;
        }
    std::string png_cut = png_encoded({64, 64});
    // The first half still holds the signature, so the data is taken for a PNG and must fail
    // later, for its missing end.
    png_cut.resize(png_cut.size() / 2);
    std::string png_bad_crc = png_encoded({16, 16});
    // The signature takes 8 bytes and the header chunk 25, so the next chunk has its length at 33
    // to 36 and its type at 37 to 40. Changing the last type letter breaks the match with the
    // chunk's CRC, which covers type and data.
    png_bad_crc[40] ^= 0x55;
    struct Case {
        std::string name, bytes;
        int width, height;        // 0: refused
        std::string error_part;
        bool exact_pixels = true;  // lossless: the pattern comes back as written
    } cases[] = {
        {"png 8-bit", png_encoded({37, 11}), 37, 11, ""},
        {"png 16-bit", png_encoded({20, 9, 16}), 20, 9, ""},
        {"png interlaced", png_encoded({33, 17, 8, true}), 33, 17, ""},
        {"png 16-bit interlaced Paeth", png_encoded({19, 23, 16, true, true}), 19, 23, ""},
        {"png from the engine's writer", png_bytes(5, 4), 5, 4, "", false},
        {"jpeg baseline", jpeg_encoded(40, 24), 40, 24, "", false},
        {"jpeg progressive", jpeg_encoded(41, 25, true), 41, 25, "", false},
        {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", 0, 0, "not a PNG or JPEG image"},
        {"bmp", "BM" + std::string(60, '\0'), 0, 0, "not a PNG or JPEG image"},
        {"webp", "RIFF\x10\x00\x00\x00WEBPVP8 ", 0, 0, "not a PNG or JPEG image"},
        {"html", "<html>404</html>", 0, 0, "not a PNG or JPEG image"},
        {"empty", "", 0, 0, "empty"},
        {"png cut short", png_cut, 0, 0, "PNG"},
        {"png with a broken CRC", png_bad_crc, 0, 0, "malformed"},
        {"png claiming 5000 x 5000", png_claiming(5000, 5000), 0, 0, "more than allowed"},
        {"png claiming 4096 x 4096", png_claiming(4096, 4096), 0, 0, "more than allowed"},
        {"png claiming 0 x 4", png_claiming(0, 4), 0, 0, "more than allowed"},
        {"jpeg claiming 30000 x 30000", jpeg_huge, 0, 0, "more than allowed"},
        {"jpeg signature only", "\xff\xd8\xff", 0, 0, "JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        // Default limits apply here, so the oversized claims in the table are measured against
        // those.
        auto t = decode_image(bytes_of(c.bytes), ImageLimits{}, why, "x");
        if (!c.width) {
            EXPECT_FALSE(t);
            EXPECT_NE(why.find(c.error_part), std::string::npos) << why;
            continue;
        }
        ASSERT_TRUE(t) << why;
        EXPECT_EQ(t->width(), c.width);
        EXPECT_EQ(t->height(), c.height);
        // Four bytes per pixel whatever the source depth: 37 x 11 gives 1628 bytes. The assertion
        // also guards the pointer reads below.
        ASSERT_EQ(t->pixels().size(), static_cast<std::size_t>(c.width) * c.height * 4);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t* p = t->pixels().data() + (static_cast<std::size_t>(y) * c.width + x) * 4;
                ASSERT_EQ(p[3], 255) << x << "," << y;
                if (!c.exact_pixels) continue;
                // The 16-bit images are held to the same 8-bit pattern. At (36, 10), channel 2, it
                // is 252 + 30 + 100 = 382, which wraps to 126.
                for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(p[ch], pattern(x, y, ch)) << x << "," << y << " channel " << ch;
            }
    }
}

// Drives the job without an engine, so the number of steps depends on the image and not on frame
// timing.
TEST(ImageDecode, EveryStepIsSmallSoAnExpensiveImageTakesManySteps) {
    // A deadline already past: each step does one piece of the work and returns.
    const auto past = ImageDecodeJob::Clock::now();
    struct Case {
        std::string name, bytes;
    } cases[] = {
        {"png 16-bit Paeth", png_encoded({256, 256, 16, false, true})},
        {"png interlaced", png_encoded({256, 256, 8, true})},
        {"jpeg progressive", jpeg_encoded(256, 256, true)},
        {"jpeg baseline", jpeg_encoded(256, 256)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageDecodeJob job(bytes_of(c.bytes), ImageLimits{});
        // Counts the calls that left work over; the cap turns a job that never ends into a failure
        // instead of a hang.
        int steps = 0;
        while (!job.step(past)) ASSERT_LT(++steps, 100000);
        // A true result from step means the job has ended, not that it succeeded, so ok is checked
        // before the size and texture are used.
        ASSERT_TRUE(job.ok()) << job.why();
        EXPECT_GT(job.steps(), 10u) << "one step per small piece of input or row";
        EXPECT_EQ(job.width(), 256);
        auto t = job.texture("x");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->pixels().size(), 256u * 256u * 4u);
    }
}

class ImageDecodingModes : public EngineFixture, public ::testing::WithParamInterface<ImageDecoding::Mode> {
protected:
    // As a member of the derived fixture, the server is destroyed before the base fixture's
    // members.
    HttpServer server;
};

// In both modes: the answer is a texture, a refused image fails with one line naming the
// address, and a request dropped while its image decodes is forgotten.
TEST_P(ImageDecodingModes, ImagesArriveAndRefusalsAreLoggedOnce) {
    // The mode is set before the first request, so that all four requests are decoded in it.
    web(engine).use_decoding(GetParam());
    web(engine).settings().total_timeout_ms = 5000;
    server.route("/big.png", {200, png_encoded({1024, 512, 16, false, true}), "image/png"});
    server.route("/photo.jpg", {200, jpeg_encoded(64, 48, true), "image/jpeg"});
    server.route("/anim.gif", {200, "GIF89a\x01\x00\x01\x00", "image/gif"});
    LogCapture log;
    // The two large requests share one route and differ in their query, which keeps their
    // addresses apart.
    auto big = web(engine).get(server.url("/big.png?3"), WebAnswer::Texture);
    auto photo = web(engine).get(server.url("/photo.jpg"), WebAnswer::Texture);
    auto gif = web(engine).get(server.url("/anim.gif"), WebAnswer::Texture);
    auto dropped = web(engine).get(server.url("/big.png?4"), WebAnswer::Texture);
    // Well above the 5 second request timeout, so a stuck transfer should end with its own error
    // before this loop gives up.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int frames = 0;
    while ((!big->done() || !photo->done() || !gif->done()) && std::chrono::steady_clock::now() < end) {
        step();
        ++frames;
        // Released after one frame has run, so the request has been through a step before its last
        // reference goes.
        if (frames == 1) dropped.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(big->ok()) << big->error();
    EXPECT_EQ(big->texture()->width(), 1024);
    ASSERT_TRUE(photo->ok()) << photo->error();
    EXPECT_EQ(photo->texture()->height(), 48);
    EXPECT_FALSE(gif->ok());
    EXPECT_EQ(log.count("image refused from " + server.url("/anim.gif") + ": the answer is not a PNG or JPEG image"), 1u);
    // The total covers the dropped request too: abandoning it must not log anything.
    EXPECT_EQ(log.lines().size(), 1u) << "one line, for the refused image alone";
    // A few more frames let the dropped request's work be cleared away before the count is read.
    step(3);
    EXPECT_EQ(web(engine).in_flight(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Web, ImageDecodingModes,
                         ::testing::Values(ImageDecoding::Mode::Thread, ImageDecoding::Mode::Slices, ImageDecoding::Mode::Inline),
                         [](const auto& info) {
                             // The returned word becomes the end of the test's name, so it must be
                             // unique and made of letters, digits or underscores.
                             return info.param == ImageDecoding::Mode::Thread   ? "Thread"
                                    : info.param == ImageDecoding::Mode::Slices ? "Slices"
                                                                                : "Inline";
                         });

TEST_F(EngineFixture, WithoutThreadsAnExpensiveImageIsSpreadOverFrames) {
    web(engine).use_decoding(ImageDecoding::Mode::Slices);
    write_file(dir / "img/costly.png", png_encoded({2048, 1024, 16, false, true}));
    auto r = web(engine).get("file://" + (dir / "img/costly.png").string(), WebAnswer::Texture);
    int frames = 0;
    // A file address keeps the network out of the frame count; the cap is in frames, since no real
    // time needs to pass between them.
    while (!r->done() && frames < 100000) {
        step();
        ++frames;
    }
    ASSERT_TRUE(r->ok()) << r->error();
    EXPECT_GT(frames, 2) << "the decode took its slices over several frames, not one";
}

}  // namespace
}  // namespace sky::test
