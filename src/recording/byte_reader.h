/*
 * Helpers that append little-endian fixed-width numbers and variable-length integers to a
 * std::string, and a Reader that takes them back out of a byte range. The put functions only
 * append to the caller's buffer; setU32 overwrites four bytes appended earlier, such as a length
 * written before its contents were known. The Reader holds a cursor and an end pointer, and every
 * read goes through need(). A shortfall marks the Reader failed and moves the cursor to the end,
 * so later reads return 0 or nullptr and a caller can check ok() once after a run of reads.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Little-endian numbers and variable-length integers in a byte string: the encoding of
// the oscillogram file's binary form.
namespace OscBytes {

inline void putU8(std::string& b, std::uint8_t v) {
    b.push_back(static_cast<char>(v));
}
inline void putU16(std::string& b, std::uint16_t v) {
    // Low byte first; for a 16-bit value, v >> 8 already fits in one byte.
    const char c[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    b.append(c, 2);
}
inline void putU32(std::string& b, std::uint32_t v) {
    const char c[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    b.append(c, 4);
}
inline void putU64(std::string& b, std::uint64_t v) {
    // The low word goes first, so the eight bytes are little-endian as a whole.
    putU32(b, static_cast<std::uint32_t>(v));
    putU32(b, static_cast<std::uint32_t>(v >> 32));
}
inline void putI32(std::string& b, std::int32_t v) {
    putU32(b, static_cast<std::uint32_t>(v));
}
inline void putI64(std::string& b, std::int64_t v) {
    putU64(b, static_cast<std::uint64_t>(v));
}
inline void putF32(std::string& b, float v) {
    std::uint32_t u;
    // memcpy copies the float's bit pattern; a cast would convert the value instead.
    std::memcpy(&u, &v, 4);
    putU32(b, u);
}
inline void putF64(std::string& b, double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    putU64(b, u);
}
// The four bytes at `at` must already be in the string: operator[] does no bounds check.
inline void setU32(std::string& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    b[at + 2] = static_cast<char>((v >> 16) & 0xFF);
    b[at + 3] = static_cast<char>(v >> 24);
}

// Signed steps as small unsigned numbers: 0, -1, 1, -2, 2 ... become 0, 1, 2, 3, 4 ...
inline std::uint64_t zigzag(std::int64_t v) {
    // v >> 63 is all ones for a negative v and zero otherwise. For -1: all ones shifted left gives
    // ...FE, and XOR with all ones gives 1. For 2: 4 XOR 0 gives 4.
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
inline std::int64_t unzigzag(std::uint64_t v) {
    // ~(v & 1) + 1 equals -(v & 1): all ones when the low bit is set. For 3: 3 >> 1 = 1, and 1 XOR
    // all ones gives -2.
    return static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1));
}
// Seven bits a byte, low first; the high bit says another byte follows (at most ten).
inline void putVarint(std::string& b, std::uint64_t v) {
    // A 64-bit value needs at most ten groups of seven bits. For 300 the bytes are 0xAC, then
    // 0x02.
    char c[10];
    int n = 0;
    while (v >= 0x80) {
        c[n++] = static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    c[n++] = static_cast<char>(v);
    b.append(c, static_cast<std::size_t>(n));
}

// Reads from a byte range; every read checks the bytes left, and a failed read leaves
// the reader failed for good.
class Reader {
public:
    Reader(const char* data, std::size_t size)
        : m_p(reinterpret_cast<const unsigned char*>(data)), m_end(m_p + size) {}

    bool ok() const { return m_ok; }
    std::size_t left() const { return static_cast<std::size_t>(m_end - m_p); }
    bool atEnd() const { return m_p == m_end; }

    std::uint8_t u8() {
        if (!need(1))
            return 0;
        return *m_p++;
    }
    std::uint16_t u16() {
        if (!need(2))
            return 0;
        // Both bytes are promoted to int before the shift, so the high byte does not overflow.
        const std::uint16_t v = static_cast<std::uint16_t>(m_p[0] | m_p[1] << 8);
        m_p += 2;
        return v;
    }
    std::uint32_t u32() {
        if (!need(4))
            return 0;
        const std::uint32_t v = std::uint32_t(m_p[0]) | std::uint32_t(m_p[1]) << 8 |
                                std::uint32_t(m_p[2]) << 16 | std::uint32_t(m_p[3]) << 24;
        m_p += 4;
        return v;
    }
    std::uint64_t u64() {
        // If the low word fails, the high word's read fails too and the result is 0.
        const std::uint64_t lo = u32();
        const std::uint64_t hi = u32();
        return lo | hi << 32;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    float f32() {
        const std::uint32_t u = u32();
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    double f64() {
        const std::uint64_t u = u64();
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        // Shifts run 0, 7, ... 63, which is ten bytes at most. At shift 63 only one bit is left,
        // so a byte above 1 would overflow or continue.
        for (int shift = 0; shift < 64; shift += 7) {
            if (!need(1))
                return 0;
            const std::uint8_t c = *m_p++;
            if (shift == 63 && c > 1) // more than 64 bits
                break;
            v |= static_cast<std::uint64_t>(c & 0x7F) << shift;
            if (!(c & 0x80))
                return v;
        }
        // Reached after ten continuing bytes or an overflowing last byte. Unlike need(), this
        // failure leaves the cursor where it stopped.
        m_ok = false;
        return 0;
    }
    // The pointer points into the caller's range and is not a copy, so it lives only as long as
    // that data. It is nullptr on a shortfall.
    const char* bytes(std::size_t n) {
        if (!need(n))
            return nullptr;
        const char* p = reinterpret_cast<const char*>(m_p);
        m_p += n;
        return p;
    }

private:
    bool need(std::size_t n) {
        // Once m_ok is false, every later need() fails, even for zero bytes.
        if (m_ok && left() >= n)
            return true;
        m_ok = false;
        // Moving to the end makes left() 0 and atEnd() true after any failure.
        m_p = m_end;
        return false;
    }

    const unsigned char* m_p;
    const unsigned char* m_end;
    bool m_ok = true;
};

} // namespace OscBytes
