#pragma once

#include <string>
#include <string_view>
#include <vector>

// The check that every text a window shows goes through the translation: it reads C++
// source and finds the string literals that escape tr() and carry no mark of a text that
// stays as written (ZV_FILE_TEXT, ZV_NAME).
//
// A literal is reported when it sits, bare, where a window shows it (setText, a message
// box, a menu entry, ...), or when it reads like words for a person (two words, a
// sentence, a menu caption with its "&", Cyrillic) wherever it is. Literals inside the
// toolkit's message log (qWarning, ...), assertions and date formats are not texts of the
// interface.

struct TextFinding {
    int line = 0;
    std::string literal; // as written, without its quotes
    std::string reason;
};

struct TextCheckCounts {
    int literals = 0; // string literals seen
    int translated = 0;
    int marked = 0;
};

std::vector<TextFinding> FindUntranslatedTexts(std::string_view source,
                                               TextCheckCounts* counts = nullptr);
