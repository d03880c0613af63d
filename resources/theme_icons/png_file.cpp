/*
 * Builds the whole PNG in memory before the path is opened, so a compression failure leaves the
 * disk untouched. writePngFile flattens the pixels into rows of bytes, deflates them with zlib and
 * hands the results to appendChunk, which frames them. The chunks must follow the signature in the
 * order header, data, end.
 */
#include "resources/theme_icons/png_file.h"

#include <zlib.h>

#include <cstdio>
#include <string_view>

namespace resources {
namespace {

// Most significant byte first, as PNG stores its integers: 288 (0x120) becomes 00 00 01 20.
void appendBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// A chunk: its length, type and data, and the CRC of type and data.
void appendChunk(std::vector<unsigned char>& out, std::string_view type, const std::vector<unsigned char>& data)
{
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers type and data but not the length, so its start is noted after the length has
    // gone in.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const auto crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool writePngFile(const std::string& path, const IconImage& image)
{
    // Each row: filter type 0 (none), then red, green, blue.
    std::vector<unsigned char> rows;
    for (std::size_t row = 0; row < image.side; ++row) {
        rows.push_back(0);
        for (std::size_t column = 0; column < image.side; ++column) {
            const std::uint32_t rgb = image.at(row, column);
            rows.push_back(static_cast<unsigned char>(rgb >> 16));
            rows.push_back(static_cast<unsigned char>(rgb >> 8));
            rows.push_back(static_cast<unsigned char>(rgb));
        }
    }
    // compressBound gives the worst case, so the buffer always suffices. compress2 then overwrites
    // packedSize with the size really used, and the resize below drops the unused tail, which
    // would otherwise end up in the chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION)
        != Z_OK) {
        std::fprintf(stderr, "theme icons: cannot compress %s\n", path.c_str());
        return false;
    }
    packed.resize(packedSize);

    std::vector<unsigned char> header;
    appendBigEndian(header, static_cast<std::uint32_t>(image.side));
    appendBigEndian(header, static_cast<std::uint32_t>(image.side));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits a sample, RGB, deflate, no filters beyond 0, not interlaced

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});

    FILE* out = std::fopen(path.c_str(), "wb");
    const bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Buffered bytes may reach the disk only at the close, so its result counts as well. The file
    // is closed even after a short write; a partial file stays behind.
    const bool closed = out && std::fclose(out) == 0;
    if (!written || !closed)
        std::fprintf(stderr, "theme icons: cannot write %s\n", path.c_str());
    return written && closed;
}

}  // namespace resources
