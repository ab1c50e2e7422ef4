// Scenario options: the command line, the config file, and the COM link.

#include "sim_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using unitsim::SimConfig;

// One option key, one value text, and a predicate that must hold on the SimConfig after the value
// is applied.
struct OptionCase {
    const char* key;
    const char* value;
    std::function<bool(const SimConfig&)> holds;
};

// One value per key, and what it must set.
const std::vector<OptionCase>& optionCases() {
    // Built once, on first use, and shared by the three Options tests. Each case is applied to
    // fresh defaults, so a predicate only checks its own key's effect.
    static const std::vector<OptionCase> cases = {
        {"com", "12", [](const SimConfig& c) { return c.com == 12; }},
        {"modules", "at", [](const SimConfig& c) { return !c.ecu.present && c.at.present; }},
        {"modules", "none", [](const SimConfig& c) { return !c.ecu.present && !c.at.present; }},
        {"modules", "both", [](const SimConfig& c) { return c.ecu.present && c.at.present; }},
        {"ecu-registers", "all -0C -0x0d",
         [](const SimConfig& c) {
             // "all -0C -0x0d" starts from the full set and drops two registers. Register numbers
             // are hex, with or without 0x and in either case. 30 is what remains of the full set
             // after the two removals.
             return !c.ecu.registers.test(0x0C) && !c.ecu.registers.test(0x0D) &&
                    c.ecu.registers.test(0x08) && c.ecu.registers.count() == 30;
         }},
        {"at-registers", "none 0C 30",
         [](const SimConfig& c) {
             // "none" starts empty and the two hex tokens are added, so exactly 0x0C and 0x30 are
             // set.
             return c.at.registers.count() == 2 && c.at.registers.test(0x30);
         }},
        {"ecu-tests", "none 88 85",
         [](const SimConfig& c) { return c.ecu.tests.count() == 2 && c.ecu.tests.test(0x88); }},
        {"at-tests", "all", [](const SimConfig& c) { return c.at.tests.count() == 15; }},
        {"ecu-faults", "0x21:5 55:0",
         [](const SimConfig& c) {
             // address:count pairs in the order given. The address is hex (55 becomes 0x55), and a
             // count of 0 is accepted.
             return c.ecu.faults == std::vector<unitsim::FaultEntry>{{0x21, 5}, {0x55, 0}};
         }},
        {"at-faults", "none", [](const SimConfig& c) { return c.at.faults.empty(); }},
        {"ecu-ident", "none", [](const SimConfig& c) { return c.ecu.ident.isEmpty(); }},
        {"at-ident", "000102030405060708090A0B0C0D0E0F1011121314FF",
         [](const SimConfig& c) { return c.at.ident.size() == 22 && c.at.ident.endsWith('\xFF'); }},
        {"fps", "12.5", [](const SimConfig& c) { return c.framesPerSecond == 12.5; }},
        {"silence-after", "40", [](const SimConfig& c) { return c.silenceAfterFrames == 40; }},
        {"noise", "0.01", [](const SimConfig& c) { return c.noise == 0.01; }},
        {"hangup-after", "2.5", [](const SimConfig& c) { return c.hangupAfterSeconds == 2.5; }},
        {"seed", "0x10", [](const SimConfig& c) { return c.seed == 16; }},
        {"transcript", "/tmp/rx.txt",
         [](const SimConfig& c) { return c.transcript == QLatin1String("/tmp/rx.txt"); }},
        {"fast", "yes", [](const SimConfig& c) { return c.fast; }},
        {"reply-delay", "0", [](const SimConfig& c) { return c.replyDelayMs == 0; }},
        {"weak-cylinder", "0", [](const SimConfig& c) { return c.weakCylinder == 0; }},
        {"ports-dir", "/tmp/p",
         [](const SimConfig& c) { return c.portsDir == QLatin1String("/tmp/p"); }},
        {"extra-module", "0x01:C3 00",
         [](const SimConfig& c) {
             // Module 0x01 answers with the two bytes C3 00. The explicit length 2 keeps the zero
             // byte in the expected array.
             return c.extraModules.size() == 1 &&
                    c.extraModules.at(0x01) == QByteArray("\xC3\0", 2);
         }},
        {"extra-registers", "01: 10, 20 -10 0x30",
         [](const SimConfig& c) {
             // Spaces and commas both separate tokens. 10 is added and then removed, which leaves
             // 0x20 and 0x30. at() throws if module 0x01 got no entry.
             const std::bitset<256>& r = c.extraRegisters.at(0x01);
             return r.count() == 2 && r.test(0x20) && r.test(0x30);
         }},
    };
    return cases;
}

// Besides setting its field, every key in the table must appear as --key in helpText.
TEST(Options, EachKeyReachesItsSetting) {
    for (const OptionCase& oc : optionCases()) {
        SimConfig c = SimConfig::defaults();
        QString error;
        ASSERT_TRUE(unitsim::applyOption(c, QString::fromLatin1(oc.key),
                                         QString::fromLatin1(oc.value), &error))
            << oc.key << ": " << error.toStdString();
        EXPECT_TRUE(oc.holds(c)) << oc.key << " = " << oc.value;
        EXPECT_TRUE(unitsim::helpText().contains(QStringLiteral("--") + QLatin1String(oc.key)))
            << oc.key << " is not in --help";
    }
}

TEST(Options, BadValuesAreRefusedWithTheKey) {
    // Each of these is refused. The cases include a COM number of 300, a register number above one
    // byte, a fault count of 256, extra-module addresses EF and FF (the engine unit's selection
    // address and the wake-up byte in the exchange scripts), and a 17-byte extra-module reply.
    const std::pair<const char*, const char*> cases[] = {
        {"com", "COM9"},
        {"com", "300"},
        {"modules", "ecu,tcm"},
        {"ecu-registers", "1G"},
        {"ecu-registers", "100"},
        {"ecu-faults", "21"},
        {"ecu-faults", "21:256"},
        {"ecu-ident", "0102"},
        {"ecu-ident", "zz"},
        {"fps", "-1"},
        {"noise", "1.5"},
        {"noise", "nan"},
        {"seed", "x"},
        {"fast", "maybe"},
        {"weak-cylinder", "7"},
        {"extra-module", "01"},
        {"extra-module", "01:"},
        {"extra-module", "01:C"},
        {"extra-module", "EF:10"},
        {"extra-module", "FF:10"},
        {"extra-module", "100:10"},
        {"extra-module", "01:000102030405060708090A0B0C0D0E0F10"},
        {"extra-registers", "01"},
        {"extra-registers", "01:1G"},
        {"no-such-option", "1"},
    };
    for (const auto& [key, value] : cases) {
        SimConfig c = SimConfig::defaults();
        QString error;
        EXPECT_FALSE(
            unitsim::applyOption(c, QString::fromLatin1(key), QString::fromLatin1(value), &error))
            << key << " = " << value;
        // The refusal message must name the key, so a user can tell which setting was wrong.
        EXPECT_TRUE(error.contains(QString::fromLatin1(key))) << error.toStdString();
    }
    // More faults than one frame can carry.
    QString many;
    // 128 entries of 21:1 exceed one frame's worth of faults. The error pointer is null here, so
    // applyOption must refuse without writing a message.
    for (int i = 0; i < 128; ++i)
        many += QStringLiteral("21:1 ");
    SimConfig c = SimConfig::defaults();
    EXPECT_FALSE(unitsim::applyOption(c, QStringLiteral("ecu-faults"), many, nullptr));
}

// Every key on the command line, as --key=value and as --key value; the lists that may be
// given more than once add up.
TEST(Options, EachKeyOnTheCommandLine) {
    for (const OptionCase& oc : optionCases()) {
        const QString option = QStringLiteral("--") + QLatin1String(oc.key);
        const QString value = QString::fromLatin1(oc.value);
        // Every case is tried both as a single --key=value argument and as two arguments.
        for (const QStringList& args :
             {QStringList{option + QLatin1Char('=') + value}, QStringList{option, value}}) {
            // oc.key is a const char*, so it goes through string_view to compare text rather than
            // pointers.
            if (oc.key == std::string_view("fast") && args.size() == 2)
                continue; // --fast alone takes no value
            SimConfig c = SimConfig::defaults();
            bool help = false;
            QString error;
            ASSERT_TRUE(unitsim::parseCommandLine(c, args, &help, &error))
                << args.join(QLatin1Char(' ')).toStdString() << ": " << error.toStdString();
            EXPECT_TRUE(oc.holds(c)) << args.join(QLatin1Char(' ')).toStdString();
        }
    }
    SimConfig c = SimConfig::defaults();
    bool help = false;
    QString error;
    // Repeated list options add up: two --extra-module options give two modules, and module 02
    // gets registers 0x20 and 0x30. --fast=no turns fast off again.
    ASSERT_TRUE(unitsim::parseCommandLine(c,
                                          {"--extra-module", "01:C3", "--extra-module=0x02:C4",
                                           "--extra-registers", "01:10",
                                           "--extra-registers=02:20,30", "--fast=no"},
                                          &help, &error))
        << error.toStdString();
    EXPECT_EQ(c.extraModules.size(), 2u);
    EXPECT_EQ(c.extraRegisters.at(0x02).count(), 2u);
    EXPECT_FALSE(c.fast);
    // Refused forms: a non-numeric COM, an unknown key, a bare "--", a single dash, a bad boolean,
    // and --seed with no value after it. c is reused and not reset between these calls.
    for (const QStringList& bad :
         {QStringList{"--com", "x"}, QStringList{"--colour"}, QStringList{"--"},
          QStringList{"-com", "3"}, QStringList{"--fast=maybe"}, QStringList{"--seed"}}) {
        EXPECT_FALSE(unitsim::parseCommandLine(c, bad, &help, &error))
            << bad.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Options, FileThenCommandLineInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sim.conf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file may hold # comment lines, blank lines, trailing # comments, and comma-separated
    // fault lists.
    f.write("# demo scenario\n"
            "\n"
            "com = 11\n"
            "modules = ecu        # no transmission unit\n"
            "ecu-faults = 21:5, 43:0, 55:1\n"
            "fast = yes\n");
    f.close();

    SimConfig c = SimConfig::defaults();
    bool help = false;
    QString error;
    // Arguments apply left to right: the seed, then the whole file, then --com 13, which overrides
    // the file's com = 11.
    ASSERT_TRUE(unitsim::parseCommandLine(c,
                                          {QStringLiteral("--seed=7"), QStringLiteral("--config"),
                                           path, QStringLiteral("--com"), QStringLiteral("13")},
                                          &help, &error))
        << error.toStdString();
    EXPECT_FALSE(help);
    EXPECT_EQ(c.com, 13);
    EXPECT_EQ(c.seed, 7u);
    // "modules = ecu" leaves the transmission unit absent; the trailing comment is not part of the
    // value.
    EXPECT_FALSE(c.at.present);
    EXPECT_EQ(c.ecu.faults.size(), 3u);
    EXPECT_TRUE(c.fast);

    QFile bad(dir.filePath(QStringLiteral("bad.conf")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("com = 3\nnoise 0.1\n");
    bad.close();
    EXPECT_FALSE(unitsim::loadConfigFile(c, bad.fileName(), &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("bad.conf:2: expected key = value")))
        << error.toStdString();
    // A key at the end with no value is refused, and so is a bare word that is not an option.
    EXPECT_FALSE(unitsim::parseCommandLine(c, {QStringLiteral("--com")}, &help, &error));
    EXPECT_FALSE(unitsim::parseCommandLine(c, {QStringLiteral("COM9")}, &help, &error));
    // --help only raises the help flag; the parse still succeeds and --fast is still applied.
    ASSERT_TRUE(unitsim::parseCommandLine(c, {QStringLiteral("--fast"), QStringLiteral("--help")},
                                          &help, &error));
    EXPECT_TRUE(help);
}

// The link: made at start, pointing at the device, removed at stop; a link left by a dead
// simulator is replaced, anything else is left alone.
TEST(PortLink, MadeReplacedOrRefused) {
    // A dangling symlink to a device that does not exist is a link a dead simulator would leave.
    // start must replace it, and stop must remove the new link.
    QTemporaryDir dir;
    SimConfig config = SimConfig::defaults();
    config.portsDir = dir.path() + QStringLiteral("/ports");
    config.com = 5;
    const QString link = config.portsDir + QStringLiteral("/COM5");
    ASSERT_TRUE(QDir().mkpath(config.portsDir));
    // symlink returns 0 on success.
    ASSERT_EQ(symlink("/dev/pts/no-such-device", QFile::encodeName(link).constData()), 0);
    {
        unitsim::UnitSimulator sim(config);
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        EXPECT_EQ(sim.linkPath(), link);
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), sim.devicePath());
        sim.stop();
        EXPECT_FALSE(QFileInfo(link).isSymLink());
    }
    // A regular file at the link's path is not a symlink, so start refuses to replace it and the
    // file stays.
    QFile other(link);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    unitsim::UnitSimulator sim(config);
    QString error;
    EXPECT_FALSE(sim.start(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("already exists"))) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(link));
}

} // namespace
