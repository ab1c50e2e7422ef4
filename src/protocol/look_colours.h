#pragma once

#include <cstdint>

// The program's designed colours (0xRRGGBB) and how each reads on a dark
// background: the dark look keeps what every colour says (navy headings, green
// identification, red faults, a red "not active" notice) with tones that stay
// readable there. Pure values, so that every window part can use them.
namespace look {

inline constexpr std::uint32_t SkyBlue = 0xA6CAF0; // the windows' designed colour
inline constexpr std::uint32_t DarkSky = 0x1E3550; // its counterpart in the dark look
inline constexpr std::uint32_t DarkWindow = 0x2B3038;

constexpr int red(std::uint32_t rgb) {
    return int((rgb >> 16) & 0xFF);
}
constexpr int green(std::uint32_t rgb) {
    return int((rgb >> 8) & 0xFF);
}
constexpr int blue(std::uint32_t rgb) {
    return int(rgb & 0xFF);
}

// Perceived brightness, 0..255.
constexpr int luma(std::uint32_t rgb) {
    return (red(rgb) * 299 + green(rgb) * 587 + blue(rgb) * 114) / 1000;
}

constexpr bool isDark(std::uint32_t rgb) {
    return luma(rgb) < 128;
}

// a and b mixed: percentB of b, the rest of a.
constexpr std::uint32_t mix(std::uint32_t a, std::uint32_t b, int percentB) {
    const auto channel = [percentB](int x, int y) {
        return std::uint32_t((x * (100 - percentB) + y * percentB + 50) / 100);
    };
    return channel(red(a), red(b)) << 16 | channel(green(a), green(b)) << 8 |
           channel(blue(a), blue(b));
}

// A text colour designed for a light background, as the dark look draws it.
constexpr std::uint32_t inkOnDark(std::uint32_t rgb) {
    switch (rgb & 0xFFFFFF) {
    case 0x000000:
        return 0xE6EAF0; // black text
    case 0x000080:
        return 0x9EC2FF; // navy: headings, captions
    case 0x0000FF:
        return 0x7FB2FF; // blue
    case 0x008000:
        return 0x7EDB8C; // green: identification, register traffic
    case 0x800080:
        return 0xDDA6F2; // purple: buffer dumps
    case 0xFF0000:
        return 0xFF7B72; // red: faults, failures
    case 0x800000:
        return 0xE8948A; // maroon
    case 0x008080:
        return 0x6FD6D6; // teal
    default:
        return isDark(rgb) ? mix(rgb, 0xFFFFFF, 55) : rgb;
    }
}

// A surface colour designed for the classic look, as the dark look shows it: sky
// blue becomes the dark sky, other surfaces keep a trace of their hue.
constexpr std::uint32_t surfaceOnDark(std::uint32_t rgb) {
    return (rgb & 0xFFFFFF) == SkyBlue ? DarkSky : mix(DarkWindow, rgb, 18);
}

} // namespace look
