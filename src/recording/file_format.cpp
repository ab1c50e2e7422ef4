/*
 * Computes the CRC-32 that guards the binary form's header and blocks, eight input bytes per step
 * through eight lookup tables built at compile time.
 */
#include "recording/file_format.h"

namespace OscFormat {

namespace {

// Eight tables: the checksum takes eight bytes per step (about 1 GB/s), so that it costs
// little beside the disk.
struct CrcTables {
    std::uint32_t t[8][256];
    // Row 0 is the bytewise table for the reflected polynomial; row k gives the effect of a byte
    // followed by k zero bytes, so eight lookups together make one eight-byte step.
    constexpr CrcTables() : t{} {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (std::uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};

constexpr CrcTables Tables;

} // namespace

std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t crc) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Inverted on entry and exit, so passing an earlier result as `crc` continues the checksum
    // over more data.
    crc = ~crc;
    while (size >= 8) {
        const std::uint32_t a = crc ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                       std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
        const std::uint32_t b = std::uint32_t(p[4]) | std::uint32_t(p[5]) << 8 |
                                std::uint32_t(p[6]) << 16 | std::uint32_t(p[7]) << 24;
        crc = Tables.t[7][a & 0xFF] ^ Tables.t[6][(a >> 8) & 0xFF] ^ Tables.t[5][(a >> 16) & 0xFF] ^
              Tables.t[4][a >> 24] ^ Tables.t[3][b & 0xFF] ^ Tables.t[2][(b >> 8) & 0xFF] ^
              Tables.t[1][(b >> 16) & 0xFF] ^ Tables.t[0][b >> 24];
        p += 8;
        size -= 8;
    }
    // The last zero to seven bytes, one lookup each.
    while (size--)
        crc = Tables.t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace OscFormat
