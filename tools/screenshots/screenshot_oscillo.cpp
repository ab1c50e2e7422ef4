// Renders an engine unit's oscillogram window after a minute of a simulated stream:
//   zv-screenshot-oscillo [--language ru|en] [--dark] OUT.png [width height] [--measure]
//                         [--legend] [--editor]
// --language shows the interface in one language. --dark draws it in the program's dark look. With
// --measure the picture shows a measurement made as a user makes it: a double click on the chart,
// then the line's end dragged to a later moment. --legend shows the series list; --editor pictures
// the series editor instead of the window. Every register of the engine unit is selected; values
// and lamps come as the converters record them (a lamp adds its two points only when it changes).

#include "screenshot_setup.h"

#include "oscillo/chart.h"
#include "oscillo/chart_interaction.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/series_editor.h"
#include "protocol/commands.h"
#include "protocol/look_colours.h"
#include "protocol/registers.h"
#include "shell/theme.h"
#include "support/ecu_drive.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

int main(int argc, char** argv) {
    InterfaceLanguage language = InterfaceLanguage::Default;
    if (!TakeLanguageOption(argc, argv, &language))
        return 2;
    const ScreenshotHome home;
    QApplication app(argc, argv);
    ApplyLanguage(language);
    const bool dark = argc > 1 && QLatin1String(argv[1]) == QLatin1String("--dark");
    if (dark) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: zv-screenshot-oscillo [--language ru|en] [--dark] OUT.png "
                             "[width height] [--measure] [--legend] [--editor]\n");
        return 2;
    }
    ApplyLook(dark ? Look::Dark : Look::Classic);
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool measure = args.removeAll(QStringLiteral("--measure")) > 0;
    const bool legend = args.removeAll(QStringLiteral("--legend")) > 0;
    const bool editorOnly = args.removeAll(QStringLiteral("--editor")) > 0;
    const int width = args.size() >= 2 ? args[0].toInt() : 1600;
    const int height = args.size() >= 2 ? args[1].toInt() : 900;

    TFormOscillo window(nullptr);
    KeepDesigned(window.OsciTools_Panel, QPalette::Window, look::SkyBlue, Designed::Surface);
    window.setWindowTitle(QCoreApplication::translate("OscilloController", "Oscillogramm - %1")
                              .arg(ModuleText(Module(ModuleEcu).ShortName)));
    const std::vector<int> rows = SelectEveryEcuSeries(window.recording());
    const auto range = RegisterRange(ModuleEcu);

    // A warm engine at idle that is then driven off, a frame every 33 ms or so.
    EcuDrive drive(11, 84.0);
    std::mt19937 jitter(5);
    std::uniform_int_distribution<int> gap(30, 37);
    std::int64_t t = 0;
    const std::int64_t end = 58700;
    while (true) {
        t = std::min(end, t + gap(jitter));
        drive.advance(t);
        for (int r : rows) {
            TMopaProtocol& reg = RegisterTable[r];
            if (reg.Kind == RegisterKind::Lamp) {
                const float level = 3.0f * float(r - range.first);
                const bool on = drive.lamp(r);
                if (on != (reg.Value == 1.0f)) {
                    reg.Value = on ? 1.0f : 0.0f;
                    reg.Series->addPoint(double(t), on ? level : level + 1);
                    reg.Series->addPoint(double(t), on ? level + 1 : level);
                }
            } else {
                reg.Series->addPoint(double(t), drive.value(r));
            }
        }
        window.recording().publishFrame();
        if (t == end)
            break;
    }
    window.Set_EndOsc(0xFF0000, end); // the stream was stopped here
    window.recording().publishFrame();

    window.setWindowState(Qt::WindowNoState);
    window.show(); // showing fits the window to the screen's width
    window.resize(width, height);
    QApplication::processEvents();
    window.Chart1->replotNow();
    QApplication::processEvents();
    if (measure) {
        // From the engine speed's climb at 20 s to its peak: a double click, then the
        // line's end dragged there.
        ChartInteraction& ci = *window.interaction();
        const ChartFrame f = ci.frame();
        const QPoint start(int(f.pixelOfTime(20000)), int(f.pixelOfLeft(60)));
        ci.Chart1MouseMove(start, Qt::NoButton);
        ci.Chart1DblClick(start);
        ci.Chart1MouseUp(Qt::LeftButton, start);
        const MeasureLine line = *window.measurement().line;
        const QPoint end(int(std::lround(f.pixelOfTime(line.x2))),
                         int(std::lround(f.pixelOfLeft(line.y2))));
        const QPoint to(int(f.pixelOfTime(27500)), int(f.pixelOfLeft(110)));
        ci.Chart1MouseDown(Qt::LeftButton, end);
        ci.Chart1MouseMove((end + to) / 2, Qt::LeftButton);
        ci.Chart1MouseMove(to, Qt::LeftButton);
        ci.Chart1MouseUp(Qt::LeftButton, to);
        window.Chart1->replotNow();
        QApplication::processEvents();
    }
    if (legend) {
        window.ChangeColor->setChecked(true);
        QApplication::processEvents();
        window.Chart1->replotNow();
        QApplication::processEvents();
    }
    QImage shot;
    if (editorOnly) {
        SeriesEditor editor(window.recording(), &window);
        editor.show();
        QApplication::processEvents();
        shot = editor.grab().toImage();
    } else {
        shot = window.grab().toImage();
    }
    return SavePicture(shot, QString::fromLocal8Bit(argv[1]));
}
