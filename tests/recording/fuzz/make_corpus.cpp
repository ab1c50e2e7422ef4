// Writes the seed corpus of the loader's fuzz target: files saved by the program itself
// in both forms, a journal cut by a crash, and a few of their near relatives.
//   build/tests/recording/recording_make_corpus tests/recording/fuzz/corpus
#include "recording/block_writer.h"
#include "recording/file.h"
#include "recording/samples.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

QByteArray saved(const OscRecording& rec, OscEncoding form) {
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    writeOscillogram(rec, b, form, {QDateTime(QDate(2024, 12, 9), QTime(14, 5, 33)), 2},
                     QStringLiteral("seed"));
    return b.data();
}

bool put(const QDir& dir, const char* name, const QByteArray& bytes) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    OscRecording full;
    FillSample(full, 60);
    OscRecording empty;
    const QByteArray binary = saved(full, OscEncoding::Binary);
    const QByteArray text = saved(full, OscEncoding::Text);

    // A journal: not closed, cut inside its last block.
    QBuffer j;
    j.open(QIODevice::WriteOnly);
    OscBlockWriter w(j);
    w.writeHeader();
    w.writeInfo(OscWallClock::from(QDateTime(QDate(2024, 12, 9), QTime(14, 5, 33))), 3, false);
    w.writeRecording(full);
    w.flush();

    bool ok = put(dir, "saved_binary.tee", binary) && put(dir, "saved_text.tee", text) &&
              put(dir, "empty_binary.tee", saved(empty, OscEncoding::Binary)) &&
              put(dir, "empty_text.tee", saved(empty, OscEncoding::Text)) &&
              put(dir, "journal_torn.tee", j.data().left(j.data().size() - 7)) &&
              put(dir, "binary_cut.tee", binary.left(binary.size() / 2)) &&
              put(dir, "text_cut.tee", text.left(text.size() / 2));
    QByteArray flipped = binary;
    flipped[flipped.size() / 3] = char(flipped[flipped.size() / 3] ^ 0x40);
    ok = ok && put(dir, "binary_flipped.tee", flipped);
    return ok ? 0 : 1;
}
