#pragma once

#include "recording/recording.h"

#include <qcustomplot.h>

#include <cstdint>
#include <vector>

// The vertical lines of a recording's end marks and event marks (the latter with their
// number at the top), drawn straight from the recording at each redraw. Only the marks
// inside the visible time range are looked up (a binary search), and of several that fall
// on one pixel column only one line is drawn: a file with a million marks draws as fast
// as one with a few, and no chart item is made per mark.
class OscMarksLayerable : public QCPLayerable {
    Q_OBJECT
public:
    OscMarksLayerable(QCustomPlot* plot, QCPAxisRect* rect, const QString& layer);

    void setRecording(const OscRecording* recording) { m_recording = recording; }

    // What the last redraw drew, in the order drawn: end marks first, then event marks.
    struct Drawn {
        double x = 0.0; // on the time line
        std::uint32_t rgb = 0;
        int width = 0;
        int number = 0;        // an event mark's number; 0 for an end mark
        bool labelled = false; // its number is shown (not hidden under a neighbour's)
    };
    const std::vector<Drawn>& drawn() const { return m_drawn; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    QRect clipRect() const override;
    void draw(QCPPainter* painter) override;

private:
    const OscRecording* m_recording = nullptr;
    QCPAxisRect* m_rect;
    std::vector<Drawn> m_drawn;
};
