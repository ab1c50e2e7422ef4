#pragma once

#include <QLocale>

// How numbers read on screen. The program's own interface (English captions, Russian
// hints) writes them with a point, as its files do, and only the gauges' captions follow
// the system's locale. An interface chosen in one language writes every number on screen
// as that language does (Russian: a decimal comma). Files and logs never use this.
QLocale ScreenLocale();

// The locale of an interface chosen in one language: it becomes the default locale, so
// the gauges follow it too. Numbers are written without group separators.
void SetScreenLocale(const QLocale& locale);

// Back to the program's own interface: the system's locale as the default, a point
// elsewhere on screen (tests that switched languages).
void ResetScreenLocale();
