#include "protocol/file_text.h"
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The constants of the oscillogram file format (.tee), shared by its writers and readers;
// docs/oscillogram-format.md describes the format.
namespace OscFormat {

// Binary form: this header, then blocks (type, length, payload, CRC-32).
inline constexpr std::array<std::uint8_t, 8> Magic = {0x89, 'Z', 'V', 'O', 0x0D, 0x0A, 0x1A, 0x0A};
inline constexpr std::size_t HeaderSize = 16;    // magic, major, minor, header CRC
inline constexpr std::size_t BlockOverhead = 12; // type, length, CRC
inline constexpr std::uint16_t Major = 1;        // a reader refuses a newer major version
inline constexpr std::uint16_t Minor = 1;        // and reads any minor version of its major
// 1.1 added the breaks of the lines and each series' meaning (lamp levels, unit).
inline constexpr std::uint16_t MinorWithBreaks = 1;

// Text form: the first line is this prefix and the version, e.g. "... text 1.1".
inline constexpr char TextPrefix[] = ZV_FILE_TEXT("ZedoVudera oscillogram text ");

// A reader's limits: a file beyond them is refused, never allocated for.
inline constexpr std::uint32_t MaxBlockPayload = 16u << 20;
inline constexpr std::size_t MaxSeries = 1024;
inline constexpr std::size_t MaxMarks = 1u << 20;
inline constexpr std::size_t MaxTextLine = 1u << 20;
// A title, a unit or a note's text, in UTF-8 bytes (the binary form keeps its length in 16
// bits): longer ones are refused when read and when saved, never cut.
inline constexpr std::size_t MaxText = 0xFFFF;
// A writer puts at most this many points into one block.
inline constexpr std::size_t PointsPerBlock = 65536;
// The smallest encoding of one point: a one-byte time step and a 4-byte value.
inline constexpr std::size_t MinPointBytes = 5;

enum class BlockType : std::uint32_t {
    Info = 1,        // when saved, the module, flags
    Axes = 2,        // the three axis ranges
    Series = 3,      // a series' definition (a later one with the same id replaces it)
    Points = 4,      // points of one series
    EndMark = 5,     // a vertical mark on the time axis
    StreamStart = 6, // the wall-clock start of a stream
    Note = 7,        // the window's measurement or axis-click note
    EventMark = 8,   // a numbered moment the user marked during a stream
    Break = 9,       // a series' line breaks after the points read so far
    End = 15,        // the last block of a file that was closed (saved, not a journal)
};

// Flags of the Info block.
enum InfoFlag : std::uint8_t {
    InfoClosed = 1, // the file ends with an End block: without one it was cut short
};

enum class AxisCode : std::uint8_t { Left = 0, Custom = 1 };

// Flags of a series' meaning (Series block, since 1.1).
enum SeriesFlag : std::uint8_t {
    SeriesTwoLevel = 1, // a lamp: drawn at its base level and one above
};

// CRC-32 (the IEEE polynomial, reflected, as zlib and PNG compute it).
std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t crc = 0);
// The same by tables alone, whatever the processor offers (to check the fast way against).
std::uint32_t crc32Tables(const void* data, std::size_t size, std::uint32_t crc = 0);

} // namespace OscFormat
