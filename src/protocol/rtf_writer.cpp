/*
 * Builds a rich-text document of coloured lines. addLine collects each text together with an index
 * into a colour table, and that table grows whenever a new colour appears. header writes the
 * colour table and a fixed-pitch font, and writeTo streams the lines after the header in chunks.
 * Lines are kept until writeTo or document runs, so the colour table is complete before any text
 * is written. document runs writeTo into an in-memory buffer.
 */
#include "protocol/rtf_writer.h"

#include "protocol/file_text.h"

#include <QBuffer>
#include <QIODevice>

namespace {

// writeTo sends its buffer to the device once it holds at least this many bytes, so the encoded
// document is never built whole before it is written.
constexpr qsizetype ChunkSize = 64 * 1024;

void appendNumber(QByteArray& out, long long n) {
    out.append(QByteArray::number(n));
}

} // namespace

void RtfWriter::addLine(const QString& text, std::uint32_t rgb) {
    // Only the low 24 bits count, so 0xFF112233 and 0x112233 share one table entry.
    rgb &= 0xFFFFFF;
    auto it = m_colourIndex.constFind(rgb);
    int index = 0;
    if (it == m_colourIndex.constEnd()) {
        m_colours.push_back(rgb);
        // Indices start at 1 because entry 0 of the RTF colour table is the empty default. The
        // first new colour becomes \cf1 and the second \cf2.
        index = static_cast<int>(m_colours.size());
        m_colourIndex.insert(rgb, index);
    } else {
        index = it.value();
    }
    m_lines.push_back({text, index});
}

void RtfWriter::appendEscaped(QByteArray& out, QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'\\':
            out.append("\\\\");
            continue;
        case u'{':
            out.append("\\{");
            continue;
        case u'}':
            out.append("\\}");
            continue;
        case u'\t':
            out.append("\\tab ");
            continue;
        case u'\r':
            // A CR followed by an LF makes one break, not two.
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            out.append("\\line ");
            continue;
        case u'\n':
            out.append("\\line ");
            continue;
        default:
            break;
        }
        if (c >= 0x20 && c < 0x7F) {
            out.append(static_cast<char>(c));
        } else {
            // RTF takes a signed 16-bit number; the '?' is the fallback \uc1 skips.
            out.append("\\u");
            appendNumber(out, static_cast<std::int16_t>(c));
            out.append('?');
        }
    }
}

QByteArray RtfWriter::header() const {
    QByteArray out;
    // Counts and codes are right-aligned with blanks: a fixed-pitch font keeps
    // them in columns.
    out.append(ZV_FILE_TEXT("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                            "{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\n"
                            "{\\colortbl;"));
    // Colours are listed in the order addLine first met them. The lone ';' written just before is
    // the empty entry 0, which keeps each \cfN matched to the index addLine gave out.
    for (std::uint32_t rgb : m_colours) {
        out.append("\\red");
        appendNumber(out, (rgb >> 16) & 0xFF);
        out.append("\\green");
        appendNumber(out, (rgb >> 8) & 0xFF);
        out.append("\\blue");
        appendNumber(out, rgb & 0xFF);
        out.append(';');
    }
    out.append(ZV_FILE_TEXT("}\n\\viewkind4\\pard\\plain\\f0\\fs20\n"));
    return out;
}

bool RtfWriter::writeTo(QIODevice& out) const {
    QByteArray chunk = header();
    // The buffer is reserved beyond ChunkSize because the line that crosses the limit is appended
    // whole before the size is checked.
    chunk.reserve(ChunkSize + 1024);
    for (const Entry& line : m_lines) {
        chunk.append("\\cf");
        appendNumber(chunk, line.colourIndex);
        chunk.append(' ');
        appendEscaped(chunk, line.text);
        chunk.append("\\par\n");
        if (chunk.size() >= ChunkSize) {
            if (out.write(chunk) != chunk.size()) {
                return false;
            }
            chunk.clear();
        }
    }
    // The closing brace ends the group that the header opened. This last write also carries
    // whatever is left below ChunkSize, and a short write counts as failure.
    chunk.append("}\n");
    return out.write(chunk) == chunk.size();
}

// Collects the bytes writeTo would send to a device by writing through a QBuffer over a byte
// array. The result of writeTo is not checked here.
QByteArray RtfWriter::document() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeTo(buffer);
    return bytes;
}
