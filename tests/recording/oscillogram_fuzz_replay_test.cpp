#include "support/fuzz_replay.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The loader's fuzz corpus, replayed in every build (the target aborts on a fault).
TEST(OscillogramLoadFuzz, ReplaysTheCorpus) {
    ReplayCorpus(QStringLiteral(ZV_OSCILLOGRAM_CORPUS), LLVMFuzzerTestOneInput);
}

// Seeded mutations of the saved files: bytes changed, cut, repeated, as a copy gone
// wrong or a disk going bad would do.
TEST(OscillogramLoadFuzz, SurvivesMutatedSavedFiles) {
    std::mt19937 gen(20241209);
    const QDir corpus(QStringLiteral(ZV_OSCILLOGRAM_CORPUS));
    for (const QString& name : corpus.entryList({QStringLiteral("saved_*")}, QDir::Files)) {
        QFile f(corpus.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray seed = f.readAll();
        ASSERT_FALSE(seed.isEmpty());
        for (int i = 0; i < 300; ++i) {
            QByteArray b = seed;
            std::uniform_int_distribution<qsizetype> at(0, b.size() - 1);
            const int edits = 1 + int(gen() % 4);
            for (int e = 0; e < edits; ++e) {
                switch (gen() % 4) {
                case 0:
                    b[at(gen)] = char(gen());
                    break;
                case 1:
                    b.truncate(at(gen));
                    break;
                case 2:
                    b.insert(at(gen), b.mid(at(gen), 16));
                    break;
                default:
                    b[at(gen)] = char(0xFF);
                    break;
                }
                if (b.isEmpty())
                    break;
                at = std::uniform_int_distribution<qsizetype>(0, b.size() - 1);
            }
            ASSERT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(b.constData()),
                                             std::size_t(b.size())),
                      0)
                << name.toStdString() << " mutation " << i;
        }
    }
}

} // namespace
