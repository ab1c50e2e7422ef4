// Speed and size of oscillogram files, and the cost of the crash journal.
//
//   oscillo_file_bench [frames] [folder]     (default 1000000 frames: 38 series x 1 M points,
//                                             about 9 h at 30 frames/s; folder: the temp folder)
//
// Records a plausible drive of the engine unit with every register selected, then times
// the binary and the text save (each written whole and synced to disk, as the program
// saves) and their loads, beside the disk's raw write speed for a file of the binary
// file's size. Then the journal: a stream at the line's pace (9600 baud: 24 frames of the
// 38 registers a second) appended and flushed once a second, its processor time per
// second of recording.

#include "protocol/registers.h"
#include "recording/document.h"
#include "recording/file.h"
#include "recording/journal.h"
#include "recording/recording.h"
#include "support/ecu_drive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Formats with `std::to_chars` in fixed notation, so the output does not depend on the locale. The
// 64-byte buffer fits the magnitudes printed here.
std::string fixed(double v, int decimals) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// Elapsed wall time in seconds, read from the timer's nanosecond count.
double seconds(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// Processor time of the calling thread only. Time spent blocked in a disk sync is not counted,
// which is why the journal figures below are reported both ways.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Writes `bytes` of incompressible data in 1 MiB pieces and syncs: what the disk takes.
double rawWriteMBps(const QString& path, std::int64_t bytes) {
    // A xorshift generator fills one 1 MiB block. Compression or deduplication in the disk path
    // then cannot make the write look faster than it is. The same block is written repeatedly.
    std::vector<char> block(1 << 20);
    std::uint32_t x = 2463534242u;
    for (char& c : block) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    // Opened with `O_TRUNC` so that a leftover file from an earlier run does not change the
    // measurement.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return 0.0;
    QElapsedTimer t;
    t.start();
    std::int64_t done = 0;
    // Writes only whole blocks, so `done` can exceed `bytes` by up to one block less a byte. If
    // `bytes` is 0, nothing is written and the speed comes out as 0. A failed or zero-length write
    // ends the loop early, and the figure then covers only what got written.
    while (done < bytes) {
        const auto n = ::write(fd, block.data(), block.size());
        if (n <= 0)
            break;
        done += n;
    }
    ::fdatasync(fd);
    // The timer is read after `fdatasync`, so the time includes getting the data out of the page
    // cache onto the disk, not just into memory.
    const double s = seconds(t);
    ::close(fd);
    QFile::remove(path);
    // Megabytes here are 1e6 bytes. For example, 380 MB in 2 s gives 190 MB/s.
    return static_cast<double>(done) / 1e6 / s;
}

// The oscillogram series of the register rows, in their order.
std::vector<OscSeries*> seriesOf(const std::vector<int>& rows) {
    // `series[i]` pairs with `rows[i]`. Callers index both vectors with the same `i`.
    std::vector<OscSeries*> series;
    series.reserve(rows.size());
    for (int r : rows)
        series.push_back(static_cast<OscSeries*>(RegisterTable[r].Series));
    return series;
}

// The drive seed is fixed, so every run records the same values. Times are evenly spaced: frame 30
// at 33 ms lands at t = 990 ms.
void record(const std::vector<int>& rows, std::size_t frames, int frameMs) {
    EcuDrive drive(7);
    const std::vector<OscSeries*> series = seriesOf(rows);
    for (std::size_t f = 0; f < frames; ++f) {
        const auto t = static_cast<std::int64_t>(f) * frameMs;
        drive.advance(t);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = rows[i];
            // A lamp register is stored as 0 or 1 at every frame, not only when it changes.
            const float v = RegisterTable[row].Kind == RegisterKind::Lamp
                                ? (drive.lamp(row) ? 1.0f : 0.0f)
                                : drive.value(row);
            series[i]->addPoint(static_cast<double>(t), v);
        }
    }
}

// One timed file operation. `bytes` is filled only for saves, and `ok` carries the operation's own
// success flag.
struct Timed {
    double seconds = 0.0;
    std::int64_t bytes = 0;
    bool ok = false;
};

Timed save(const OscRecording& rec, const QString& path, OscEncoding form) {
    QElapsedTimer t;
    t.start();
    const OscFileResult r = saveOscillogram(rec, path, form);
    // The file size is read after the timer has been read, so the stat call is not part of the
    // save time.
    Timed out{seconds(t), QFileInfo(path).size(), r.ok};
    if (!r.ok)
        std::printf("save failed: %s\n", qPrintable(r.error));
    return out;
}

// The timed span includes moving the loaded document into a recording. The load counts as good
// only when that recording has exactly the point count that was saved, so a load that silently
// drops points is reported as failed.
Timed load(const QString& path, std::size_t expectPoints) {
    QElapsedTimer t;
    t.start();
    OscDocument doc;
    const OscFileResult r = loadOscillogram(path, doc);
    OscRecording rec;
    rec.assign(std::move(doc));
    Timed out{seconds(t), 0, r.ok && rec.pointCount() == expectPoints};
    if (!out.ok)
        std::printf("load failed: %s (%zu points)\n", qPrintable(r.error), rec.pointCount());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::size_t frames = 1000000;
    // If the argument does not parse, `frames` keeps its default of 1000000.
    if (argc > 1)
        std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), frames);
    // `QTemporaryDir` replaces the `XXXXXX` with a unique name and deletes the folder and its
    // contents when it goes out of scope.
    QTemporaryDir dir(argc > 2
                          ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/osc-bench-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/osc-bench-XXXXXX"));
    if (!dir.isValid())
        return 1;

    OscRecording rec;
    const std::vector<int> rows = SelectEveryEcuSeries(rec);
    std::printf("recording %zu frames x %zu series (a frame every 33 ms) ...\n", frames,
                rows.size());
    record(rows, frames, 33);
    const std::size_t points = rec.pointCount();
    std::printf("points                           : %zu\n", points);

    const QString bin = dir.filePath(QStringLiteral("drive.tee"));
    const QString txt = dir.filePath(QStringLiteral("drive-text.tee"));
    const Timed bs = save(rec, bin, OscEncoding::Binary);
    // The raw write uses the binary file's size, so the two times compare equal amounts of data.
    // The figure in the next lines, bytes / 1e6 / raw, is the time the bare disk would need for
    // that size.
    const double raw = rawWriteMBps(dir.filePath(QStringLiteral("raw")), bs.bytes);
    std::printf("disk raw write, %s MB synced    : %s MB/s\n",
                fixed(double(bs.bytes) / 1e6, 0).c_str(), fixed(raw, 0).c_str());
    std::printf("binary save                      : %s s  (%s MB, %s bytes/point; the raw "
                "write of that size: %s s)\n",
                fixed(bs.seconds, 2).c_str(), fixed(double(bs.bytes) / 1e6, 1).c_str(),
                fixed(double(bs.bytes) / double(points), 2).c_str(),
                fixed(double(bs.bytes) / 1e6 / raw, 2).c_str());
    const Timed bl = load(bin, points);
    std::printf("binary load                      : %s s%s\n", fixed(bl.seconds, 2).c_str(),
                bl.ok ? "" : "  FAILED");
    // The binary file is removed before the text save so both files never occupy the disk at once.
    QFile::remove(bin);
    const Timed ts = save(rec, txt, OscEncoding::Text);
    std::printf("text save                        : %s s  (%s MB, %s bytes/point)\n",
                fixed(ts.seconds, 2).c_str(), fixed(double(ts.bytes) / 1e6, 1).c_str(),
                fixed(double(ts.bytes) / double(points), 2).c_str());
    const Timed tl = load(txt, points);
    std::printf("text load                        : %s s%s\n", fixed(tl.seconds, 2).c_str(),
                tl.ok ? "" : "  FAILED");
    QFile::remove(txt);

    // The journal at the line's pace: 40-byte frames at 960 bytes/s.
    {
        OscRecording live;
        for (int r : rows)
            RegisterTable[r].Series = nullptr; // the rows' lines go to this recording now
        const std::vector<int> liveRows = SelectEveryEcuSeries(live);
        OscJournal journal(live, dir.filePath(QStringLiteral("journal")), 2,
                           [] { return QDateTime::currentDateTime(); });
        constexpr int FramesPerSecond = 24;
        constexpr int Seconds = 600;
        EcuDrive drive(11);
        const std::vector<OscSeries*> series = seriesOf(liveRows);
        double cpu = 0.0;
        double wall = 0.0;
        for (int s = 0; s < Seconds; ++s) {
            for (int f = 0; f < FramesPerSecond; ++f) {
                // Integer division makes the step 41 ms, so frame 23 falls at 943 ms and the gap
                // to the next second's first frame is 57 ms.
                const std::int64_t t = s * 1000 + f * (1000 / FramesPerSecond);
                drive.advance(t);
                for (std::size_t i = 0; i < liveRows.size(); ++i)
                    series[i]->addPoint(double(t), drive.value(liveRows[i]));
            }
            // Only the flush is measured. Filling the series is not counted.
            const double c0 = threadCpuSeconds();
            QElapsedTimer w;
            w.start();
            if (!journal.flush()) {
                std::printf("journal failed: %s\n", qPrintable(journal.lastError()));
                return 1;
            }
            // Wall time includes waiting for the sync, while the thread CPU time does not. Each is
            // reported as an average per flush.
            wall += seconds(w);
            cpu += threadCpuSeconds() - c0;
        }
        // The share of a core is the average CPU time per one-second flush: for example, 300 µs in
        // 1 s is 0.030 %.
        std::printf("journal at line rate             : %s %% of a core (%s us processor time and "
                    "%s ms with the sync per 1 s flush of %d points; %s bytes/point)\n",
                    fixed(cpu / Seconds * 100.0, 3).c_str(), fixed(cpu / Seconds * 1e6, 0).c_str(),
                    fixed(wall / Seconds * 1e3, 2).c_str(), FramesPerSecond * int(liveRows.size()),
                    fixed(double(journal.bytesWritten()) / double(live.pointCount()), 2).c_str());
        // Removes the journal's files so they are not left behind in the folder.
        journal.discard();
    }
    // The exit status is 1 if any save or load failed, even though all the timings were still
    // printed.
    return bs.ok && bl.ok && ts.ok && tl.ok ? 0 : 1;
}
