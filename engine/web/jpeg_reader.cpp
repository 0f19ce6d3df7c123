// JPEG through libjpeg-turbo with a suspending source: the input is shown to the decoder a piece
// at a time, so the header, the scans of a progressive image and each row are bounded steps.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <jpeglib.h>

#include "engine/web/image_reader.h"

namespace sky {
namespace {

// A progressive image may hold many scans, each a pass over all the coefficients; far more than
// any encoder writes is a way to make the decoder work without end.
constexpr int max_scans = 256;

class JpegReader final : public ImageDecodeJob::Reader {
public:
    JpegReader(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits) : bytes_(bytes), limits_(limits) {
        cinfo_.err = jpeg_std_error(&err_.pub);
        err_.pub.error_exit = &JpegReader::on_error;
        err_.pub.emit_message = &JpegReader::on_message;
        if (setjmp(err_.jump)) {
            broken_ = true;
            return;
        }
        jpeg_create_decompress(&cinfo_);
        created_ = true;
        source_.init_source = [](j_decompress_ptr) {};
        source_.fill_input_buffer = &JpegReader::on_fill;
        source_.skip_input_data = &JpegReader::on_skip;
        source_.resync_to_restart = jpeg_resync_to_restart;
        source_.term_source = [](j_decompress_ptr) {};
        source_.next_input_byte = bytes_.data();
        source_.bytes_in_buffer = 0;
        cinfo_.src = &source_;
        cinfo_.client_data = this;
        // The decoder's own working memory, beside the pixels.
        cinfo_.mem->max_memory_to_use = 256L << 20;
    }
    ~JpegReader() override {
        if (created_) jpeg_destroy_decompress(&cinfo_);
    }

    Progress step(ImageDecodeJob::Clock::time_point deadline) override {
        if (broken_) return failed("out of memory for the JPEG reader");
        // libjpeg jumps back here on an error: nothing with a destructor lives in this frame.
        if (setjmp(err_.jump)) return failed(err_.message);
        for (;;) {
            if (!advance()) {
                if (stage_ == Stage::Failed) return failed(err_.message);
                if (stage_ == Stage::Done) {
                    width = static_cast<int>(cinfo_.output_width);
                    height = static_cast<int>(cinfo_.output_height);
                    return Progress::Done;
                }
                // Suspended: show the decoder the next piece of input.
                shown_ = std::min(bytes_.size(), shown_ + image_input_piece);
                const JOCTET* base = bytes_.data();
                if (source_.next_input_byte >= base && source_.next_input_byte <= base + shown_)
                    source_.bytes_in_buffer = static_cast<std::size_t>(base + shown_ - source_.next_input_byte);
            }
            if (ImageDecodeJob::Clock::now() >= deadline) return Progress::More;
        }
    }

private:
    enum class Stage { Header, Start, Rows, Done, Failed };

    // One piece of work; false when the decoder wants more input (or has finished or failed).
    bool advance() {
        switch (stage_) {
            case Stage::Header: {
                int r = jpeg_read_header(&cinfo_, TRUE);
                if (r == JPEG_SUSPENDED) return false;
                if (r != JPEG_HEADER_OK) return refuse("the JPEG image has no picture");
                if (!size_allowed(cinfo_.image_width, cinfo_.image_height)) return false;
                cinfo_.out_color_space = JCS_EXT_RGBA;
                stage_ = Stage::Start;
                return true;
            }
            case Stage::Start: {
                if (cinfo_.input_scan_number > max_scans) return refuse("the JPEG image has too many scans");
                if (!jpeg_start_decompress(&cinfo_)) return false;
                if (cinfo_.output_components != 4 || !size_allowed(cinfo_.output_width, cinfo_.output_height))
                    return stage_ == Stage::Failed ? false : refuse("unexpected JPEG output layout");
                bool allocated = true;
                try {
                    // Reserved, and filled a row at a time below: no long step to take it all.
                    pixels.reserve(static_cast<std::size_t>(cinfo_.output_width) * cinfo_.output_height * 4);
                } catch (const std::bad_alloc&) {
                    allocated = false;
                }
                if (!allocated) return refuse("out of memory for the pixels");
                stage_ = Stage::Rows;
                return true;
            }
            case Stage::Rows: {
                if (cinfo_.output_scanline >= cinfo_.output_height) {
                    stage_ = Stage::Done;  // every row is in: the rest of the file is not needed
                    return false;
                }
                const std::size_t stride = static_cast<std::size_t>(cinfo_.output_width) * 4;
                const std::size_t at = cinfo_.output_scanline * stride;
                if (pixels.size() < at + stride) pixels.resize(at + stride);
                JSAMPROW row = pixels.data() + at;
                return jpeg_read_scanlines(&cinfo_, &row, 1) == 1;
            }
            case Stage::Done:
            case Stage::Failed: return false;
        }
        return false;
    }

    bool size_allowed(JDIMENSION w, JDIMENSION h) {
        std::string refusal = image_size_refusal(w, h, limits_);
        if (refusal.empty()) return true;
        std::snprintf(err_.message, sizeof err_.message, "%s", refusal.c_str());
        stage_ = Stage::Failed;
        return false;
    }
    bool refuse(const char* text) {
        std::snprintf(err_.message, sizeof err_.message, "%s", text);
        stage_ = Stage::Failed;
        return false;
    }

    Progress failed(const char* text) {
        why = text && *text ? text : "the JPEG image is malformed";
        pixels.clear();
        return Progress::Failed;
    }

    static JpegReader& self(j_decompress_ptr c) { return *static_cast<JpegReader*>(c->client_data); }

    // All the input shown and still more wanted: the image is cut short. As libjpeg's own memory
    // source does, an end marker is handed over, so what has arrived is kept and the rest is grey.
    static boolean on_fill(j_decompress_ptr c) {
        JpegReader& r = self(c);
        if (r.shown_ < r.bytes_.size()) return FALSE;  // suspend until the next piece is shown
        static const JOCTET end_marker[2] = {0xff, JPEG_EOI};
        r.source_.next_input_byte = end_marker;
        r.source_.bytes_in_buffer = 2;
        return TRUE;
    }

    static void on_skip(j_decompress_ptr c, long count) {
        if (count <= 0) return;
        JpegReader& r = self(c);
        const JOCTET* base = r.bytes_.data();
        const JOCTET* end = base + r.bytes_.size();
        if (r.source_.next_input_byte < base || r.source_.next_input_byte > end) return;  // past the end marker
        std::size_t at = static_cast<std::size_t>(r.source_.next_input_byte - base);
        at = std::min(r.bytes_.size(), at + static_cast<std::size_t>(count));
        r.shown_ = std::max(r.shown_, at);
        r.source_.next_input_byte = base + at;
        r.source_.bytes_in_buffer = r.shown_ - at;
    }

    [[noreturn]] static void on_error(j_common_ptr c) {
        auto* e = reinterpret_cast<Error*>(c->err);
        char text[JMSG_LENGTH_MAX] = {};
        (*c->err->format_message)(c, text);
        std::snprintf(e->message, sizeof e->message, "the JPEG image is malformed: %s", text);
        std::longjmp(e->jump, 1);
    }
    static void on_message(j_common_ptr, int) {}

    struct Error {
        jpeg_error_mgr pub;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX + 64] = {};
    };

    const std::vector<std::uint8_t>& bytes_;
    ImageLimits limits_;
    Error err_{};
    jpeg_decompress_struct cinfo_{};
    jpeg_source_mgr source_{};
    std::size_t shown_ = 0;
    Stage stage_ = Stage::Header;
    bool created_ = false;
    bool broken_ = false;
};

}  // namespace

std::unique_ptr<ImageDecodeJob::Reader> make_jpeg_reader(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits) {
    return std::make_unique<JpegReader>(bytes, limits);
}

}  // namespace sky
