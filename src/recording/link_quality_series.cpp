/*
 * Adds the link's frame rate and rejected-frame rate to a recording as two ordinary series,
 * creating each on first use and finding it by title after that.
 */
#include "recording/link_quality_series.h"

#include "protocol/file_text.h"
#include "recording/recording.h"

const char* const LinkQualitySeries::FramesTitle = ZV_FILE_TEXT("Link: frames/s");
const char* const LinkQualitySeries::RejectedTitle = ZV_FILE_TEXT("Link: rejected frames");

namespace {

constexpr std::uint32_t FramesRgb = 0xFF00FF;   // fuchsia
constexpr std::uint32_t RejectedRgb = 0xFF0000; // red

} // namespace

OscSeries* LinkQualitySeries::find(const OscRecording& recording, const char* title) {
    const QString name = QString::fromLatin1(title);
    // Linear search by exact title; whichever series has that title, whoever added it, is the one
    // reused.
    for (const auto& s : recording.series())
        if (s->title() == name)
            return s.get();
    return nullptr;
}

void LinkQualitySeries::record(OscRecording& recording, std::int64_t x, double framesPerSecond,
                               double rejected) {
    OscSeries* frames = find(recording, FramesTitle);
    if (!frames)
        frames = recording.addSeries(QString::fromLatin1(FramesTitle), FramesRgb, OscAxis::Left);
    OscSeries* rejects = find(recording, RejectedTitle);
    if (!rejects)
        rejects =
            recording.addSeries(QString::fromLatin1(RejectedTitle), RejectedRgb, OscAxis::Custom);
    frames->addPoint(double(x), framesPerSecond);
    rejects->addPoint(double(x), rejected);
    // Called once, after both points are added, so both lines gain their point in the same
    // published frame.
    recording.publishFrame();
}
