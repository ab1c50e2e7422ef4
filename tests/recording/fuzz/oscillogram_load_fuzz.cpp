// Fuzz target for the oscillogram loader: any bytes, read both strictly and as a journal
// (keeping the valid prefix). The sanitizers catch reads outside the input; the checks
// below catch a loader that reports success for what it refused, keeps data from a file
// it refused, invents points the input cannot hold, or loads something it cannot write
// back.
#include "recording/document.h"
#include "recording/file.h"
#include "recording/recording.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

std::size_t pointsIn(const OscDocument& doc) {
    std::size_t n = 0;
    for (const auto& s : doc.series)
        n += s.points.size();
    return n;
}

OscFileResult read(const QByteArray& bytes, OscDocument& doc, bool keepPrefix) {
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    OscLoadOptions o;
    o.keepValidPrefix = keepPrefix;
    return readOscillogram(in, doc, QStringLiteral("fuzz.tee"), o);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const bool keep : {false, true}) {
        OscDocument doc;
        const OscFileResult r = read(bytes, doc, keep);
        if (!r.ok && (r.error.isEmpty() || !doc.series.empty()))
            std::abort();
        if (!r.ok || r.cutShort) {
            if (!r.error.startsWith(QStringLiteral("\"fuzz.tee\" ")))
                std::abort();
        }
        // A point takes at least four bytes in either form.
        if (pointsIn(doc) > size / 4)
            std::abort();
        if (!r.ok || keep)
            continue;
        // What loads, saves and loads again the same.
        const std::size_t points = pointsIn(doc);
        const std::size_t series = doc.series.size();
        OscRecording rec;
        rec.assign(std::move(doc));
        for (const OscEncoding form : {OscEncoding::Binary, OscEncoding::Text}) {
            QByteArray saved;
            QBuffer out(&saved);
            out.open(QIODevice::WriteOnly);
            if (!writeOscillogram(rec, out, form, {}, QStringLiteral("again.tee")).ok)
                std::abort();
            OscDocument again;
            if (!read(saved, again, false).ok || again.series.size() != series ||
                pointsIn(again) != points)
                std::abort();
        }
    }
    return 0;
}
