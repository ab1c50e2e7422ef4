#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace unitsim {

// Every byte the unit received, one line per arrival: seconds since the start with
// microseconds, then the bytes in hex ("0.270113 5A 0C 5A 0D"). When a stream ends
// (or serving ends during one), a line of one word says how many complete frames it
// sent ("#frames=1234"); a reader of the byte lines that takes the words after the
// first one finds nothing in it.
class Transcript {
public:
    Transcript() = default;
    ~Transcript() { close(); }
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    bool open(const QString& path, QString* error);
    void write(std::int64_t sinceStartNs, const std::uint8_t* data, std::size_t n);
    void writeFrames(std::uint64_t frames);
    void close();

private:
    void writeLine(const std::string& line);

    int m_fd = -1;
};

} // namespace unitsim
