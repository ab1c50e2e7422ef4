#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

class QWidget;

// The program's two looks and the palettes that carry them. Every window takes
// all its colours from the look, never from the desktop's theme, so that the
// designed sky-blue windows stay readable under a dark desktop theme too; the
// dark look is our own design for dark rooms and dark desktops.
enum class Look { Classic, Dark };

// A complete palette (every role, every colour group, disabled ones greyed) of
// the look.
QPalette LookPalette(Look look);

// The windows' sky blue (#A6CAF0) and its counterpart in the dark look.
QColor LookSky(Look look);

// Makes the look the application's palette (tooltips too) and re-colours every
// part registered below.
void ApplyLook(Look look);
Look CurrentLook();

// What a designed colour is used for: a surface, or text and lines drawn on one.
enum class Designed { Surface, Ink };

// Keeps a palette role of w at a designed colour: as designed in the classic look,
// its dark counterpart in the dark look (sky blue becomes the dark sky).
void KeepDesigned(QWidget* w, QPalette::ColorRole role, std::uint32_t rgb, Designed use);

// The designed colour as the look shows it.
QColor DesignedColour(Look look, std::uint32_t rgb, Designed use);
