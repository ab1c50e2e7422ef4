#pragma once

#include "recording/recording.h"

#include <qcustomplot.h>

// The labels of the chart's time axis: the time line's milliseconds (as recorded), the
// clock time of day the moment was recorded at (from the stream starts' wall clock), or
// the time since the recording's start as h:mm:ss. Where no stream start gives a time of
// day, the label stays in milliseconds.
class OscTimeTicker : public QCPAxisTicker {
public:
    enum class Mode { Milliseconds, TimeOfDay, SinceStart };

    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }
    void setRecording(const OscRecording* recording) { m_recording = recording; }

    // The label of time x (ms on the time line) in `mode`.
    static QString label(double x, Mode mode, const OscRecording* recording);

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;

private:
    Mode m_mode = Mode::Milliseconds;
    const OscRecording* m_recording = nullptr;
};
