/*
 * Finds string literals in C++ source that a window would show untranslated, by one pass of a
 * small hand-made lexer rather than a compiler. The lexer keeps a stack of open brackets, each '('
 * named after the word before it, and gives every string literal a copy of that stack; adjacent
 * literals are joined and judged when the next other token arrives. judge counts a literal as
 * translated when any enclosing call is a translating one, skips it under a mark or a
 * non-interface call, then finds the nearest real call through conversions and value lists. A
 * literal is reported when that call puts text on screen, or when readsLikeText finds words a user
 * would read. Totals go into a TextCheckCounts the caller may share across files.
 */
#include "text_check.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Calls whose string arguments are looked up in the translations.
constexpr std::array Translating{
    std::string_view("tr"),
    std::string_view("trUtf8"),
    std::string_view("translate"),
    std::string_view("qtTrId"),
    std::string_view("QT_TR_NOOP"),
    std::string_view("QT_TR_NOOP_UTF8"),
    std::string_view("QT_TRANSLATE_NOOP"),
    std::string_view("QT_TRANSLATE_NOOP3"),
    std::string_view("QT_TR_N_NOOP"),
    std::string_view("QT_TRANSLATE_N_NOOP"),
    std::string_view("QT_TRANSLATE_N_NOOP3"),
};

// The marks of texts that stay as written (protocol/file_text.h).
constexpr std::array Marks{std::string_view("ZV_FILE_TEXT"), std::string_view("ZV_NAME")};

// What turns a literal into a string without saying where it goes: the literal's place
// is decided by the call around these.
constexpr std::array Wrappers{
    std::string_view("QStringLiteral"), std::string_view("QByteArrayLiteral"),
    std::string_view("QLatin1String"),  std::string_view("QLatin1StringView"),
    std::string_view("QString"),        std::string_view("QStringView"),
    std::string_view("QByteArray"),     std::string_view("QByteArrayView"),
    std::string_view("fromUtf8"),       std::string_view("fromLatin1"),
    std::string_view("fromLocal8Bit"),  std::string_view("string"),
    std::string_view("string_view"),
};

// Calls that put their text where a window shows it.
constexpr std::array Shown{
    std::string_view("setText"),
    std::string_view("setWindowTitle"),
    std::string_view("setToolTip"),
    std::string_view("setStatusTip"),
    std::string_view("setWhatsThis"),
    std::string_view("setPlaceholderText"),
    std::string_view("setTitle"),
    std::string_view("setLabelText"),
    std::string_view("setInformativeText"),
    std::string_view("setDetailedText"),
    std::string_view("setPrefix"),
    std::string_view("setSuffix"),
    std::string_view("setSpecialValueText"),
    std::string_view("setTabText"),
    std::string_view("setTabToolTip"),
    std::string_view("setItemText"),
    std::string_view("setItemToolTip"),
    std::string_view("setHeaderLabels"),
    std::string_view("setHorizontalHeaderLabels"),
    std::string_view("setVerticalHeaderLabels"),
    std::string_view("setButtonText"),
    std::string_view("setNameFilter"),
    std::string_view("setNameFilters"),
    std::string_view("setFormat"),
    std::string_view("showMessage"),
    std::string_view("showText"),
    std::string_view("addAction"),
    std::string_view("addMenu"),
    std::string_view("addTab"),
    std::string_view("insertTab"),
    std::string_view("addItem"),
    std::string_view("addItems"),
    std::string_view("insertItem"),
    std::string_view("addButton"),
    std::string_view("addRow"),
    std::string_view("getOpenFileName"),
    std::string_view("getOpenFileNames"),
    std::string_view("getSaveFileName"),
    std::string_view("getExistingDirectory"),
    std::string_view("getText"),
    std::string_view("getItem"),
    std::string_view("warning"),
    std::string_view("critical"),
    std::string_view("information"),
    std::string_view("question"),
    std::string_view("about"),
    std::string_view("QMessageBox"),
    std::string_view("QLabel"),
    std::string_view("QPushButton"),
    std::string_view("QCheckBox"),
    std::string_view("QRadioButton"),
    std::string_view("QGroupBox"),
    std::string_view("QAction"),
    std::string_view("QMenu"),
    std::string_view("QToolButton"),
};

// Places where a literal is no text of the interface: the toolkit's message log, checks
// made while developing, date and number formats, names of objects and properties, the
// environment.
constexpr std::array NotInterface{
    std::string_view("qDebug"),
    std::string_view("qInfo"),
    std::string_view("qWarning"),
    std::string_view("qCritical"),
    std::string_view("qFatal"),
    std::string_view("Q_ASSERT_X"),
    std::string_view("static_assert"),
    std::string_view("toString"),
    std::string_view("fromString"),
    std::string_view("setObjectName"),
    std::string_view("setProperty"),
    std::string_view("property"),
    std::string_view("setStyleSheet"),
    std::string_view("QRegularExpression"),
    std::string_view("qEnvironmentVariable"),
    std::string_view("qEnvironmentVariableIsSet"),
    std::string_view("qEnvironmentVariableIsEmpty"),
    std::string_view("qgetenv"),
    std::string_view("qputenv"),
    std::string_view("getenv"),
    std::string_view("setenv"),
    // A programming error is no message for the user.
    std::string_view("logic_error"),
    std::string_view("invalid_argument"),
    std::string_view("out_of_range"),
    std::string_view("domain_error"),
};

// Words after which a parenthesis opens no call.
constexpr std::array Keywords{
    std::string_view("if"),       std::string_view("for"),      std::string_view("while"),
    std::string_view("switch"),   std::string_view("return"),   std::string_view("sizeof"),
    std::string_view("decltype"), std::string_view("alignof"),  std::string_view("catch"),
    std::string_view("noexcept"), std::string_view("operator"), std::string_view("co_return"),
    std::string_view("throw"),    std::string_view("case"),
};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The cast keeps bytes of UTF-8 text out of the negative range, where isalnum has undefined
// behaviour; in the default C locale such bytes are not identifier characters.
bool identChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// A bracket the lexer is inside: the call it opens (empty when none), and for a brace
// whether it is a list of values rather than a block.
struct Frame {
    // Only a '(' ever gets a name, and only when a name comes right before it; '[' and '{' frames
    // stay unnamed.
    std::string name;
    char open = '(';
    // Read only for '{': a value list lets the search for the enclosing call go on outward, a
    // block stops it.
    bool valueList = false;
};

// A literal with the line it starts on and the bracket stack as it was when its first part began.
struct Literal {
    int line = 0;
    std::string text;
    std::vector<Frame> frames;
};

// Letters of a text without its escapes and format places: "\n" and "\t" read as
// blanks, "%1", "%f" and "\\" as a mark that is neither letter nor blank.
std::string plainText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each escape or format place is two characters in and one out: "Save %1\n" becomes "Save
        // # ". A lone '\' or '%' at the very end is copied as it is.
        if ((text[i] == '\\' || text[i] == '%') && i + 1 < text.size()) {
            const char next = text[i + 1];
            out += text[i] == '\\' && (next == 'n' || next == 't' || next == 'r') ? ' ' : '#';
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// A text without its markup: "<a href=\"%1\">%2</a>" has no words of its own.
std::string withoutMarkup(std::string_view text) {
    // Everything from '<' to the next '>' is dropped: "<b>Stop</b>" becomes "Stop". A '<' that is
    // never closed drops the rest, and a '>' outside a tag is kept.
    std::string out;
    bool inTag = false;
    for (const char c : text) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            out += c;
    }
    return out;
}

// Tries the tests in order: any Cyrillic byte, then at least one word of two letters or more, then
// an accelerator, two words with a blank between, blanks at both ends, a trailing ellipsis, and
// finally a capitalised sentence end.
bool readsLikeText(std::string_view raw) {
    const std::string text = plainText(raw);
    // Cyrillic (U+0400..U+04FF starts with the bytes D0..D3 in UTF-8).
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Only lead bytes fall in D0..D3; UTF-8 continuation bytes lie in 80..BF and never match
        // here.
        if (b >= 0xD0 && b <= 0xD3)
            return true;
    }
    std::vector<std::string> words;
    std::string word;
    // The blank added at the end closes the last word. Words are runs of ASCII letters, so digits,
    // '_' and '#' split them: "file_name" gives "file" and "name", and "x = %1" gives no word at
    // all.
    for (const char c : text + ' ') {
        if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            word += c;
            continue;
        }
        if (word.size() >= 2)
            words.push_back(word);
        word.clear();
    }
    // Without a word of two letters there is nothing to read: "#", "x" and "1.5" all end here.
    if (words.empty())
        return false;
    // A menu or button caption with its accelerator: "&File", "Se&ttings".
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        // "&File" passes here, but "a && b" does not, as '&' must be followed by a letter.
        if (text[i] == '&' && std::isalpha(static_cast<unsigned char>(text[i + 1])) != 0)
            return true;
    }
    const bool spaced = text.find(' ') != std::string::npos;
    // "Open file" passes: two words and a blank. "file_name" has two words but no blank, so it
    // goes on to the tests below.
    if (words.size() >= 2 && spaced)
        return true;
    // A caption set off by blanks on both sides: " Registers ".
    if (text.size() > 2 && text.front() == ' ' && text.back() == ' ')
        return true;
    // "Save as...", "Stopped.", "Exit now?"
    const std::string_view trimmed(text.data(), text.find_last_not_of(' ') + 1);
    // The text passes with three dots or with the byte sequence beside them.
    if (trimmed.ends_with("...") || trimmed.ends_with("\xE2\x80\xA6"))
        return true;
    const bool sentenceEnd =
        trimmed.ends_with('.') || trimmed.ends_with('?') || trimmed.ends_with('!');
    // The first word must start upper case and end lower case: "Stopped." passes, while "OK."
    // fails as 'K' is upper case and "done." fails on 'd'.
    return sentenceEnd && std::isupper(static_cast<unsigned char>(words.front().front())) != 0 &&
           std::islower(static_cast<unsigned char>(words.front().back())) != 0;
}

// Walks the source once with m_i as position and m_line as line. m_prev holds the last token, so
// that a bracket can tell what came before it, and the pending literal waits in m_pending until
// some other token arrives.
class Lexer {
public:
    Lexer(std::string_view source, TextCheckCounts& counts, std::vector<TextFinding>& findings)
        : m_s(source), m_counts(counts), m_findings(findings) {}

    void run() {
        // True from a newline until the first non-blank character, so a '#' after leading blanks
        // still opens a directive while any other '#' is punctuation.
        bool lineStart = true;
        while (m_i < m_s.size()) {
            const char c = m_s[m_i];
            if (c == '\n') {
                ++m_line;
                ++m_i;
                lineStart = true;
                // Inside a #define, only a newline not preceded by a backslash ends the macro: its
                // pending literal is judged and the brackets opened in its body are dropped back
                // to the depth the #define began at.
                if (m_directive && !(m_i >= 2 && m_s[m_i - 2] == '\\')) {
                    m_directive = false;
                    flush();
                    m_frames.resize(std::min(m_frames.size(), m_directiveDepth));
                }
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++m_i;
                continue;
            }
            if (c == '/' && peek(1) == '/') {
                while (m_i < m_s.size() && m_s[m_i] != '\n')
                    ++m_i;
                continue;
            }
            if (c == '/' && peek(1) == '*') {
                m_i += 2;
                while (m_i < m_s.size() && !(m_s[m_i] == '*' && peek(1) == '/')) {
                    if (m_s[m_i] == '\n')
                        ++m_line;
                    ++m_i;
                }
                // An unclosed block comment carries m_i past the end, which ends the loop.
                m_i += 2;
                continue;
            }
            const bool wasLineStart = lineStart;
            lineStart = false;
            // A '#' at line start flushes inside directive() before anything else is read.
            if (c == '#' && wasLineStart) {
                directive();
                continue;
            }
            if (c == '"') {
                literal(false);
                continue;
            }
            // Digits start a word too, so numbers are read whole there.
            if (identChar(c)) {
                word();
                continue;
            }
            // Any other token ends a run of adjacent literals, so the pending one is judged with
            // the brackets it began in.
            flush();
            if (c == '\'') {
                charLiteral();
                // After a character literal the last token reads as a value, just as after a
                // number.
                m_prev = "0";
                continue;
            }
            punctuation(c);
            ++m_i;
        }
        flush();
    }

private:
    // Gives '\0' past the end, so look-ahead near the end of the source needs no bounds check of
    // its own.
    char peek(std::size_t ahead) const {
        return m_i + ahead < m_s.size() ? m_s[m_i + ahead] : '\0';
    }

    // A #define turns on macro mode and goes on lexing its body as code, remembering the bracket
    // depth so that closers in the body cannot pop brackets opened before it. Any other directive
    // is skipped to the end of its line, following backslash continuations and counting the lines
    // they cross.
    void directive() {
        flush();
        std::size_t j = m_i + 1;
        while (j < m_s.size() && (m_s[j] == ' ' || m_s[j] == '\t'))
            ++j;
        std::size_t k = j;
        while (k < m_s.size() && identChar(m_s[k]))
            ++k;
        const std::string_view name = m_s.substr(j, k - j);
        if (name == "define") {
            // A macro's body is code like any other, up to the end of its line.
            m_directive = true;
            m_directiveDepth = m_frames.size();
            // The position moves past "define", so the macro's name is read next as an ordinary
            // word.
            m_i = k;
            m_prev = "#";
            return;
        }
        // #include "file", #pragma, #error ...: no text of the interface.
        while (m_i < m_s.size() && !(m_s[m_i] == '\n' && m_s[m_i - 1] != '\\')) {
            if (m_s[m_i] == '\n')
                ++m_line;
            ++m_i;
        }
    }

    // Reads a name or a number; a number keeps digit separators and dots, so 1'000 and 3.14 are
    // single tokens instead of ending in a character literal or splitting at the dot.
    void word() {
        const std::size_t start = m_i;
        const bool number = std::isdigit(static_cast<unsigned char>(m_s[m_i])) != 0;
        while (m_i < m_s.size() &&
               (identChar(m_s[m_i]) || (number && m_s[m_i] == '\'' && identChar(peek(1))) ||
                (number && m_s[m_i] == '.')))
            ++m_i;
        const std::string_view w = m_s.substr(start, m_i - start);
        // A prefix counts only when the quote follows it directly: u8"..." and R"(...)" are
        // literals, while u8 "..." is a name followed by a literal.
        if (!number && m_i < m_s.size() && m_s[m_i] == '"' &&
            (w == "u8" || w == "u" || w == "U" || w == "L" || w == "R" || w == "u8R" || w == "uR" ||
             w == "UR" || w == "LR")) {
            literal(w.ends_with('R'));
            return;
        }
        flush();
        // Numbers are stored as "0", so what comes after one sees a value rather than a name.
        m_prev = number ? std::string("0") : std::string(w);
        // Keywords are not names, so "if (" opens an unnamed frame, but m_prev still holds
        // "return" for the brace test.
        m_prevIsName = !number && !among(Keywords, w);
    }

    void literal(bool raw) {
        // Taken before the text is read, so a raw literal spread over several lines is reported at
        // its first line.
        const int line = m_line;
        std::string text;
        ++m_i; // the opening quote
        if (raw) {
            // The delimiter is whatever stands between the quote and '(': R"x(abc)x" gives ")x\""
            // to search for and "abc" as the text. Without any '(' the rest of the source is
            // skipped and nothing is recorded.
            const std::size_t paren = m_s.find('(', m_i);
            if (paren == std::string_view::npos) {
                m_i = m_s.size();
                return;
            }
            const std::string delimiter = ")" + std::string(m_s.substr(m_i, paren - m_i)) + "\"";
            const std::size_t end = m_s.find(delimiter, paren);
            const std::size_t stop = end == std::string_view::npos ? m_s.size() : end;
            text = std::string(m_s.substr(paren + 1, stop - paren - 1));
            // Newlines inside a raw literal are counted here, because the main loop never sees
            // them.
            m_line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
            m_i = std::min(m_s.size(), stop + delimiter.size());
        } else {
            while (m_i < m_s.size() && m_s[m_i] != '"' && m_s[m_i] != '\n') {
                // An escape is kept as its two characters, so \" does not end the literal;
                // plainText reads the escapes later.
                if (m_s[m_i] == '\\' && m_i + 1 < m_s.size()) {
                    text += m_s.substr(m_i, 2);
                    m_i += 2;
                    continue;
                }
                text += m_s[m_i++];
            }
            ++m_i; // the closing quote
        }
        // A suffix such as _s is skipped, so "abc"_s counts as a single literal.
        while (m_i < m_s.size() && identChar(m_s[m_i])) // a suffix: _s, _L1
            ++m_i;
        // Literals that follow each other are one text.
        if (m_hasPending) {
            m_pending.text += text;
            return;
        }
        // The brackets are copied now, because the stack keeps changing until the literal is
        // judged.
        m_pending = Literal{line, std::move(text), m_frames};
        m_hasPending = true;
    }

    void charLiteral() {
        ++m_i;
        // An escape moves two characters, so '\'' ends at its real closing quote.
        while (m_i < m_s.size() && m_s[m_i] != '\'' && m_s[m_i] != '\n')
            m_i += m_s[m_i] == '\\' ? 2 : 1;
        ++m_i;
    }

    void punctuation(char c) {
        switch (c) {
        case '(':
            // Only a name counts as a call: "tr(" gives a frame named "tr", while "if (", "f()("
            // and "2 * (" give unnamed ones.
            m_frames.push_back({m_prevIsName ? m_prev : std::string(), '(', false});
            break;
        case '[':
            m_frames.push_back({std::string(), '[', false});
            break;
        case '{': {
            // A brace after "(", ",", "=", "{", "return" or a name opens values
            // (QStringList{...}, {0x11, "..."}); after ")" or "else" it opens a block.
            const bool block = m_prev == "else" || m_prev == "do" || m_prev == "try" ||
                               m_prev == "const" || m_prev == "mutable" || m_prev == "override" ||
                               m_prev == "final" || m_prev == "noexcept";
            const bool list = !block && (m_prev == "(" || m_prev == "," || m_prev == "=" ||
                                         m_prev == "{" || m_prev == "return" || m_prevIsName);
            m_frames.push_back({std::string(), '{', list});
            break;
        }
        case ')':
        case ']':
        case '}':
            // Closers pop whatever is on top without matching the kind, never below zero and,
            // inside a #define, never below the depth the macro began at.
            if (m_frames.size() > (m_directive ? m_directiveDepth : 0))
                m_frames.pop_back();
            break;
        default:
            break;
        }
        // Every punctuation character becomes the last token, so "(", "," and "=" are recognised
        // by the brace test above.
        m_prev = std::string(1, c);
        m_prevIsName = false;
    }

    // Clears the flag before judging, so each run of literals is judged exactly once.
    void flush() {
        if (!m_hasPending)
            return;
        m_hasPending = false;
        judge(m_pending);
    }

    // Counts the literal, then decides in order: a translating call anywhere in the stack wins;
    // then, from the outermost bracket inward, the first mark or non-interface call found decides;
    // then texts without letters are dropped; then the enclosing call and the reading test choose
    // whether to report.
    void judge(const Literal& lit) {
        ++m_counts.literals;
        for (const Frame& f : lit.frames) {
            if (among(Translating, f.name)) {
                ++m_counts.translated;
                return;
            }
        }
        for (const Frame& f : lit.frames) {
            if (among(Marks, f.name)) {
                ++m_counts.marked;
                return;
            }
            // A non-interface call ends the judging without adding to any count but the literals.
            if (among(NotInterface, f.name))
                return;
        }
        const std::string words = withoutMarkup(lit.text);
        // Texts without an ASCII letter and without any byte of 0x80 or above are left alone once
        // markup is removed: "%1: %2" and "<br>".
        if (std::none_of(words.begin(), words.end(), [](char c) {
                return std::isalpha(static_cast<unsigned char>(c)) != 0 ||
                       static_cast<unsigned char>(c) >= 0x80;
            }))
            return;
        // The call the literal is an argument of, through conversions and lists of values.
        std::string_view call;
        // Walks from the innermost bracket outward, stopping at a block or '[' and passing unnamed
        // parentheses, value lists and conversions: in setText(QString("Ready")) the QString frame
        // is passed and setText is found.
        for (auto f = lit.frames.rbegin(); f != lit.frames.rend(); ++f) {
            if (f->open == '{' && !f->valueList)
                break;
            if (f->open == '[')
                break;
            if (f->name.empty() || among(Wrappers, f->name))
                continue;
            call = f->name;
            break;
        }
        // A call that shows its text is reported whatever the text looks like; setText("x1") is a
        // finding even though readsLikeText would reject it.
        if (!call.empty() && among(Shown, call)) {
            m_findings.push_back(
                {lit.line, lit.text, "shown by " + std::string(call) + "() without tr()"});
            return;
        }
        // Anywhere else the literal is reported only when its words, with markup removed, read
        // like text for a user.
        if (readsLikeText(words))
            m_findings.push_back({lit.line, lit.text,
                                  "reads as a text for the user: tr(), or ZV_FILE_TEXT / "
                                  "ZV_NAME when it stays as written"});
    }

    // A view of the caller's source, which must outlive the lexer.
    std::string_view m_s;
    TextCheckCounts& m_counts;
    std::vector<TextFinding>& m_findings;
    std::size_t m_i = 0;
    // Lines count from 1; the newline branch, block comments, raw literals and skipped directives
    // all advance it.
    int m_line = 1;
    std::vector<Frame> m_frames;
    std::string m_prev;
    bool m_prevIsName = false;
    bool m_directive = false;
    // The bracket count when the current #define began; closers inside the macro may not pop below
    // it.
    std::size_t m_directiveDepth = 0;
    Literal m_pending;
    bool m_hasPending = false;
};

} // namespace

// Findings come back in source order; counts may be null, in which case the totals go into a local
// object and are dropped.
std::vector<TextFinding> FindUntranslatedTexts(std::string_view source, TextCheckCounts* counts) {
    TextCheckCounts local;
    std::vector<TextFinding> findings;
    Lexer(source, counts ? *counts : local, findings).run();
    return findings;
}
