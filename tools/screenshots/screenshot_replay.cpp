// Renders the replay panel beside an engine unit's oscillogram window with the replay
// cursor on it, after a simulated stream with a gap and two event marks:
//   zv-screenshot-replay OUT.png [width height]
// The cursor was played from 10 s to 25 s, past event mark 1.

#include "screenshot_setup.h"

#include "oscillo/chart.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/replay_control.h"
#include "oscillo/replay_panel.h"
#include "protocol/commands.h"
#include "protocol/look_colours.h"
#include "protocol/registers.h"
#include "shell/theme.h"
#include "support/ecu_drive.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <random>
#include <vector>

// Fills an oscillogram recording from a simulated drive, moves the replay cursor, then pastes the
// window and the replay panel side by side into one picture.
int main(int argc, char** argv) {
    const ScreenshotHome home;
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zv-screenshot-replay OUT.png [width height]\n");
        return 2;
    }
    ApplyLook(Look::Classic);
    // Width and height are taken only when both are given; with just OUT.png and one number the
    // defaults 1200 x 760 apply.
    const int width = argc >= 4 ? QString::fromLocal8Bit(argv[2]).toInt() : 1200;
    const int height = argc >= 4 ? QString::fromLocal8Bit(argv[3]).toInt() : 760;

    TFormOscillo window(nullptr);
    KeepDesigned(window.OsciTools_Panel, QPalette::Window, look::SkyBlue, Designed::Surface);
    window.setWindowTitle(QStringLiteral("Oscillogramm - ") + Module(ModuleEcu).ShortName);
    OscRecording& rec = window.recording();
    const std::vector<int> rows = SelectEveryEcuSeries(rec);
    const auto range = RegisterRange(ModuleEcu);
    rec.addStreamStart(0, QDateTime(QDate(2026, 6, 12), QTime(17, 42, 5)));

    // A warm engine at idle, then driven off; the cable lost its frames from 30 s to 34 s.
    EcuDrive drive(11, 84.0);
    // A fixed seed gives the same frame times, and so the same picture, on every run; frames come
    // 30 to 37 ms apart.
    std::mt19937 jitter(5);
    std::uniform_int_distribution<int> gap(30, 37);
    std::int64_t t = 0;
    std::int64_t previous = 0;
    int marks = 0;
    const std::int64_t end = 58700;
    while (t < end) {
        // Clamped so the last frame lands exactly on end, 58700 ms.
        t = std::min(end, t + gap(jitter));
        // Frames in the gap are skipped before previous is updated, so the first frame after it
        // hands breakIfGap a jump of about 4 s.
        if (t > 30000 && t < 34000)
            continue;
        drive.advance(t);
        rec.breakIfGap(previous, t);
        previous = t;
        for (int r : rows) {
            TMopaProtocol& reg = RegisterTable[r];
            if (reg.Kind == RegisterKind::Lamp) {
                // Each lamp gets its own band three units apart by its offset from the module's
                // first register: the register two past range.first steps between 6 and 7.
                const float level = 3.0f * float(r - range.first);
                const bool on = drive.lamp(r);
                // Points are added only when the lamp changes; two points at the same time draw a
                // vertical step, and reg.Value keeps the last state for the next comparison.
                if (on != (reg.Value == 1.0f)) {
                    reg.Value = on ? 1.0f : 0.0f;
                    reg.Series->addPoint(double(t), on ? level : level + 1);
                    reg.Series->addPoint(double(t), on ? level + 1 : level);
                }
            } else {
                reg.Series->addPoint(double(t), drive.value(r));
            }
        }
        // The marks counter makes each mark happen once, at the first frame at or after 12 s and
        // 44 s.
        if ((marks == 0 && t >= 12000) || (marks == 1 && t >= 44000)) {
            rec.addEventMark(t);
            ++marks;
        }
        rec.publishFrame();
    }
    window.Set_EndOsc(0xFF0000, end);
    rec.publishFrame();

    window.setWindowState(Qt::WindowNoState);
    window.show();
    window.resize(width, height);
    QApplication::processEvents();
    window.Chart1->replotNow();

    OscReplayControl& replay = OscReplayControl::of(window);
    replay.open();
    replay.setSpeed(4);
    // The cursor is first placed at 10 s, then moved on to 25 s.
    replay.setCursor(10000);
    replay.setCursor(25000); // played on past mark 1
    QApplication::processEvents();
    window.Chart1->replotNow();
    QApplication::processEvents();

    const QImage chart = window.grab().toImage();
    const QImage panel = replay.panel()->grab().toImage();
    // The grey fill shows in the 12-pixel gap and below the shorter of the two images.
    constexpr int Gap = 12;
    QImage picture(chart.width() + Gap + panel.width(), std::max(chart.height(), panel.height()),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0x60, 0x60, 0x60));
    QPainter p(&picture);
    p.drawImage(0, 0, chart);
    p.drawImage(chart.width() + Gap, 0, panel);
    p.end();
    return SavePicture(picture, QString::fromLocal8Bit(argv[1]));
}
