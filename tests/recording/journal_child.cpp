// Records into a crash journal until it is killed: three series at the stream's pace,
// flushed every 50 frames, each flush reported on stdout as "flushed <frames>".
#include "recording/journal.h"
#include "recording/recording.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    OscRecording rec;
    OscSeries* s[3] = {rec.addSeries(QStringLiteral("a"), 0xFF0000, OscAxis::Left),
                       rec.addSeries(QStringLiteral("b"), 0x00FF00, OscAxis::Left),
                       rec.addSeries(QStringLiteral("c"), 0x0000FF, OscAxis::Custom)};
    rec.addStreamStart(0, QDateTime::currentDateTime());
    OscJournal journal(rec, QString::fromLocal8Bit(argv[1]), 2,
                       [] { return QDateTime::currentDateTime(); });
    for (long i = 0; i < 50'000'000; ++i) {
        for (int k = 0; k < 3; ++k)
            s[k]->addPoint(double(i) * 20.0, double((i * (k + 3)) % 1000) / 4.0);
        if (i % 50 == 49) {
            if (!journal.flush())
                return 1;
            std::printf("flushed %ld\n", i + 1);
            std::fflush(stdout);
        }
    }
    return 0;
}
