/*
 * Encodes PNG and JPEG images in memory from a computed pattern and returns the file bytes as a
 * string. Both encoders take their colours from channel(), so equal arguments give equal pixels on
 * every run. fix_png_crcs works on finished PNG bytes, making the checksums match again after a
 * chunk has been altered.
 */
#include "tests/support/image_bytes.h"

#include <cstdio>
#include <csetjmp>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace sky::test {
namespace {

// Without noise this is a smooth repeating ramp that compresses well: x=10, y=2, c=1 gives
// 70+6+50=126. With noise the coordinates are hashed, which leaves little to compress.
std::uint8_t channel(int x, int y, int c, bool noise) {
    if (!noise) return static_cast<std::uint8_t>((x * 7 + y * 3 + c * 50) & 0xff);
    std::uint32_t v = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(c) * 83492791u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return static_cast<std::uint8_t>(v >> 24);
}

void on_png_write(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

}  // namespace

std::string png_encoded(const PngSpec& s) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here; the caller then gets an empty string.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, &on_png_write, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), s.depth,
                 PNG_COLOR_TYPE_RGB_ALPHA, s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (s.paeth) png_set_filter(png, 0, PNG_FILTER_PAETH);
    png_write_info(png, info);
    if (s.depth == 16) png_set_swap(png);  // rows below are written little-endian
    const int bytes = s.depth / 8;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(s.width) * 4 * bytes);
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(s.height));
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < 4; ++c) {
                std::uint8_t v = c == 3 ? 255 : channel(x, y, c, s.noise);
                std::size_t at = (static_cast<std::size_t>(x) * 4 + c) * bytes;
                row[at] = v;
                // Repeating the byte spreads 8 bits over the full 16-bit range: 126 becomes
                // 0x7e7e, or 126*257.
                if (bytes == 2) row[at + 1] = v;
            }
        rows[static_cast<std::size_t>(y)] = row;
    }
    // Gathered only after the rows are filled, since filling a row allocates its buffer. All rows
    // must be in memory together because interlacing passes over the image several times.
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string jpeg_encoded(int width, int height, bool progressive, int quality) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The standard handler exits the process on a fatal error, so no failure is returned from
    // here.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    // Must follow jpeg_set_defaults, which clears the scan script that this sets.
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < width; ++x)
            for (int ch = 0; ch < 3; ++ch) row[static_cast<std::size_t>(x) * 3 + ch] = channel(x, static_cast<int>(c.next_scanline), ch, false);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&c);
    // jpeg_mem_dest allocated this with malloc and leaves it to the caller, so it is freed once
    // copied into out.
    std::free(buffer);
    return out;
}

void fix_png_crcs(std::string& png) {
    // Chunks start after the 8-byte signature. Each has 12 bytes around its data: length, type and
    // CRC. A 13-byte IHDR at 8 thus has its CRC at 29, and the next chunk starts at 33.
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        auto u = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(png[i])); };
        std::uint32_t length = u(at) << 24 | u(at + 1) << 16 | u(at + 2) << 8 | u(at + 3);
        // A length that runs past the end stops the walk, leaving the remaining bytes as they are.
        if (at + 12 + length > png.size()) return;
        // The CRC covers the type and data but not the length, and is stored high byte first.
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(png.data() + at + 4), static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
        at += 12 + length;
    }
}

}  // namespace sky::test
