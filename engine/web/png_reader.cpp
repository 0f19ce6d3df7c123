// PNG through libpng's progressive reader: input goes in in small pieces, rows come out as they
// are complete, and the reader can stop between any two pieces.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <png.h>

#include "engine/web/image_reader.h"

namespace sky {
namespace {

// Deflate turns a byte into at most about a thousand, so a piece this small is at most some 64 KB
// of rows to unfilter (well under a millisecond), however the image was made to be costly.
constexpr std::size_t png_input_piece = 64;

class PngReader final : public ImageDecodeJob::Reader {
public:
    PngReader(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits) : bytes_(bytes), limits_(limits) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngReader::on_error, &PngReader::on_warning);
        if (png_) info_ = png_create_info_struct(png_);
        if (!png_ || !info_) return;
        png_set_progressive_read_fn(png_, this, &PngReader::on_info, &PngReader::on_row, &PngReader::on_end);
        png_set_user_limits(png_, static_cast<png_uint_32>(limits.max_side), static_cast<png_uint_32>(limits.max_side));
        // Ancillary chunks (text, profiles) cannot take much memory either.
        png_set_chunk_cache_max(png_, 64);
        png_set_chunk_malloc_max(png_, 1u << 20);
    }
    ~PngReader() override {
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    }

    Progress step(ImageDecodeJob::Clock::time_point deadline) override {
        if (!png_ || !info_) return failed("out of memory for the PNG reader");
        if (fed_ == 0 && !header_allowed()) return failed(message_);
        do {
            if (fed_ >= bytes_.size()) break;
            std::size_t n = std::min(png_input_piece, bytes_.size() - fed_);
            if (!feed(bytes_.data() + fed_, n)) return failed(message_[0] ? message_ : "the PNG image is malformed");
            fed_ += n;
            if (ended_) break;
        } while (ImageDecodeJob::Clock::now() < deadline);
        if (ended_) {
            width = static_cast<int>(w_);
            height = static_cast<int>(h_);
            return Progress::Done;
        }
        if (fed_ >= bytes_.size()) return failed("the PNG image is cut short");
        return Progress::More;
    }

private:
    // IHDR is the first chunk: its size is checked before libpng sees anything, so an image too
    // large is named as such (libpng's own limits stay behind it).
    bool header_allowed() {
        if (bytes_.size() < 24 || std::memcmp(bytes_.data() + 12, "IHDR", 4) != 0) return true;  // libpng says what is wrong
        auto u32 = [&](std::size_t at) {
            return std::uint32_t(bytes_[at]) << 24 | std::uint32_t(bytes_[at + 1]) << 16 | std::uint32_t(bytes_[at + 2]) << 8 |
                   std::uint32_t(bytes_[at + 3]);
        };
        std::string refusal = image_size_refusal(u32(16), u32(20), limits_);
        std::snprintf(message_, sizeof message_, "%s", refusal.c_str());
        return refusal.empty();
    }

    Progress failed(const char* text) {
        why = text;
        pixels.clear();
        return Progress::Failed;
    }

    // The only place libpng can jump back to: nothing with a destructor lives in this frame.
    bool feed(const std::uint8_t* data, std::size_t n) {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_process_data(png_, info_, const_cast<png_bytep>(data), n);
        return true;
    }

    static PngReader& self(png_structp png) { return *static_cast<PngReader*>(png_get_progressive_ptr(png)); }

    [[noreturn]] static void on_error(png_structp png, png_const_charp text) {
        auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
        if (!r->message_[0]) std::snprintf(r->message_, sizeof r->message_, "the PNG image is malformed: %s", text ? text : "?");
        png_longjmp(png, 1);
    }
    static void on_warning(png_structp, png_const_charp) {}

    static void on_info(png_structp png, png_infop info) {
        PngReader& r = self(png);
        png_uint_32 w = 0, h = 0;
        int depth = 0, color = 0, interlace = 0;
        png_get_IHDR(png, info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
        {
            std::string refusal = image_size_refusal(w, h, r.limits_);
            if (!refusal.empty()) std::snprintf(r.message_, sizeof r.message_, "%s", refusal.c_str());
        }
        if (r.message_[0]) png_error(png, r.message_);
        if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        if (trns) png_set_tRNS_to_alpha(png);
        if (depth == 16) png_set_strip_16(png);
        if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        if (!(color & PNG_COLOR_MASK_ALPHA) && !trns) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != static_cast<std::size_t>(w) * 4) png_error(png, "unexpected row layout");
        // Only reserved here: taking and clearing tens of megabytes at once would be one long
        // step. The rows are cleared as they first arrive (on_row). No exception may cross
        // libpng, so a failed allocation becomes a libpng error.
        bool allocated = true;
        try {
            r.pixels.reserve(static_cast<std::size_t>(w) * h * 4);
        } catch (const std::bad_alloc&) {
            allocated = false;
        }
        if (!allocated) png_error(png, "out of memory for the pixels");
        r.w_ = w;
        r.h_ = h;
    }

    static void on_row(png_structp png, png_bytep row, png_uint_32 index, int) {
        PngReader& r = self(png);
        if (!row || index >= r.h_) return;
        const std::size_t stride = static_cast<std::size_t>(r.w_) * 4;
        // Within the reserved size: no reallocation, only the new rows are cleared (the passes of
        // an interlaced image are combined into them).
        if (r.pixels.size() < (index + 1) * stride) r.pixels.resize((index + 1) * stride);
        png_progressive_combine_row(png, r.pixels.data() + index * stride, row);
    }

    static void on_end(png_structp png, png_infop) {
        PngReader& r = self(png);
        r.ended_ = r.w_ > 0 && !r.pixels.empty();  // an end before any image data is no image
        if (r.ended_) r.pixels.resize(static_cast<std::size_t>(r.w_) * r.h_ * 4);
    }

    const std::vector<std::uint8_t>& bytes_;
    ImageLimits limits_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::size_t fed_ = 0;
    bool ended_ = false;
    png_uint_32 w_ = 0, h_ = 0;
    char message_[200] = {};
};

}  // namespace

std::unique_ptr<ImageDecodeJob::Reader> make_png_reader(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits) {
    return std::make_unique<PngReader>(bytes, limits);
}

}  // namespace sky
