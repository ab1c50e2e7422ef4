#include "recording/file_format.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace OscFormat {

namespace {

// Eight tables: the checksum takes eight bytes per step (about 1 GB/s), so that it costs
// little beside the disk.
struct CrcTables {
    std::uint32_t t[8][256];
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

// The table way, eight bytes a step; `crc` is the running value (not inverted).
std::uint32_t crcTables(const std::uint8_t* p, std::size_t size, std::uint32_t crc) {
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
    while (size--)
        crc = Tables.t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return crc;
}

#if defined(__x86_64__)
__attribute__((target("pclmul,sse4.1"))) inline __m128i load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// x times the constants in k, plus the next 16 bytes.
__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i x, __m128i k, __m128i next) {
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, lo), next);
}

// Carry-less multiplication folds 64 bytes a step (about ten times the tables' speed, which
// a load of hundreds of megabytes notices); the constants are powers of x modulo the
// polynomial, bit-reflected. Takes a multiple of 16 bytes, at least 64.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t crcFold(const std::uint8_t* buf,
                                                               std::size_t len, std::uint32_t crc) {
    alignas(16) static const std::uint64_t k1k2[2] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const std::uint64_t k3k4[2] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const std::uint64_t k5k0[2] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const std::uint64_t poly[2] = {0x01db710641, 0x01f7011641};
    __m128i x1 = load(buf);
    __m128i x2 = load(buf + 16);
    __m128i x3 = load(buf + 32);
    __m128i x4 = load(buf + 48);
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    buf += 64;
    len -= 64;
    while (len >= 64) {
        x1 = fold(x1, x0, load(buf));
        x2 = fold(x2, x0, load(buf + 16));
        x3 = fold(x3, x0, load(buf + 32));
        x4 = fold(x4, x0, load(buf + 48));
        buf += 64;
        len -= 64;
    }
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    x1 = fold(x1, x0, x2);
    x1 = fold(x1, x0, x3);
    x1 = fold(x1, x0, x4);
    while (len >= 16) {
        x1 = fold(x1, x0, load(buf));
        buf += 16;
        len -= 16;
    }
    // 128 bits to 64, then the Barrett reduction to 32.
    __m128i x = _mm_clmulepi64_si128(x1, x0, 0x10);
    const __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_srli_si128(x1, 8);
    x1 = _mm_xor_si128(x1, x);
    x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, mask);
    x1 = _mm_clmulepi64_si128(x1, x0, 0x00);
    x1 = _mm_xor_si128(x1, x);
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x = _mm_and_si128(x1, mask);
    x = _mm_clmulepi64_si128(x, x0, 0x10);
    x = _mm_and_si128(x, mask);
    x = _mm_clmulepi64_si128(x, x0, 0x00);
    x1 = _mm_xor_si128(x1, x);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

const bool HasFold = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
#endif

} // namespace

std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t crc) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    crc = ~crc;
#if defined(__x86_64__)
    if (HasFold && size >= 64) {
        const std::size_t bulk = size & ~std::size_t{15};
        crc = crcFold(p, bulk, crc);
        p += bulk;
        size -= bulk;
    }
#endif
    return ~crcTables(p, size, crc);
}

std::uint32_t crc32Tables(const void* data, std::size_t size, std::uint32_t crc) {
    return ~crcTables(static_cast<const std::uint8_t*>(data), size, ~crc);
}

} // namespace OscFormat
