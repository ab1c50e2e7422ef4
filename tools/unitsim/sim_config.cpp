/*
 * Builds the simulator's SimConfig from defaults, command-line options and "key = value" config
 * files. defaults gives the ECU every catalogue register and active test, two stored faults and an
 * identification block, and gives the AT every register only. parseCommandLine hands each option,
 * in the order given, to applyOption; loadConfigFile calls the same function for each line, so
 * both forms share one set of keys and parsers. Later settings override earlier ones, and a config
 * option loads its file at its place in that order. Each value parser writes its target only on
 * success and otherwise leaves a message in error.
 */
#include "sim_config.h"

#include "protocol/active_tests.h"
#include "protocol/commands.h"
#include "protocol/registers.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>

namespace unitsim {

namespace {

// Stores the message only when error is non-null and always returns false, so callers can return
// its result directly.
bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// Splits on any run of commas and whitespace and drops empty pieces: "21:5, 43:0" gives two items,
// and an empty value gives none.
QStringList splitList(const QString& value) {
    return value.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
}

// Accepts one or two hex digits after an optional 0x. "0x1F" gives 0x1F, while "100", "" and a
// bare "0x" are rejected.
bool parseHexByte(QString text, std::uint8_t* out) {
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    if (text.isEmpty() || text.size() > 2)
        return false;
    bool ok = false;
    const uint v = text.toUInt(&ok, 16);
    if (!ok || v > 0xFF)
        return false;
    *out = static_cast<std::uint8_t>(v);
    return true;
}

// "all", "none", hex bytes to add and "-"hex bytes to remove, applied in order.
bool parseByteSet(const QString& value, const std::bitset<256>& all, std::bitset<256>* out,
                  QString* error, const QString& what) {
    // The set starts empty rather than from *out, so a list replaces the earlier value. Example:
    // "all,-21" gives every catalogue entry except 0x21, and "10,none" gives nothing. "-all"
    // fails, because "all" is not a hex byte.
    std::bitset<256> set;
    for (const QString& item : splitList(value)) {
        if (item.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
            set |= all;
            continue;
        }
        if (item.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
            set.reset();
            continue;
        }
        const bool remove = item.startsWith(QLatin1Char('-'));
        std::uint8_t b = 0;
        if (!parseHexByte(remove ? item.mid(1) : item, &b))
            return fail(error, QStringLiteral("%1: '%2' is not a hex byte").arg(what, item));
        set.set(b, !remove);
    }
    *out = set;
    return true;
}

// Items are CODE:STARTS, with the code in hex and the starts in decimal. Example: "21:5,43:0"
// gives {0x21, 5} and {0x43, 0}. "none" drops the items before it in the same list.
bool parseFaults(const QString& value, std::vector<FaultEntry>* out, QString* error,
                 const QString& what) {
    std::vector<FaultEntry> faults;
    for (const QString& item : splitList(value)) {
        if (item.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
            faults.clear();
            continue;
        }
        const QStringList parts = item.split(QLatin1Char(':'));
        FaultEntry entry;
        bool ok = parts.size() == 2 && parseHexByte(parts[0], &entry.code);
        // toUInt with its default base, so "0x05" is rejected as a start count.
        const uint starts = ok ? parts[1].toUInt(&ok) : 0;
        if (!ok || starts > 255)
            return fail(error, QStringLiteral("%1: '%2' is not code:starts (hex code, starts "
                                              "0 to 255)")
                                   .arg(what, item));
        entry.starts = static_cast<std::uint8_t>(starts);
        faults.push_back(entry);
    }
    // The count is checked after every item is read, so a later "none" can bring a long list back
    // under MaxFaults.
    if (faults.size() > MaxFaults)
        return fail(
            error,
            QStringLiteral("%1: at most %2 faults fit in one frame").arg(what).arg(MaxFaults));
    *out = std::move(faults);
    return true;
}

// Spaces, commas and colons are removed first, so "5A 56:2D" and "5A562D" are the same. The
// regular expression is needed besides the size checks, because fromHex does not reject non-hex
// characters.
bool parseIdent(const QString& value, QByteArray* out, QString* error, const QString& what) {
    QString compact = value;
    compact.remove(QRegularExpression(QStringLiteral("[\\s,:]")));
    if (compact.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        out->clear();
        return true;
    }
    const QByteArray bytes = QByteArray::fromHex(compact.toLatin1());
    if (compact.size() != 2 * IdentLength || bytes.size() != IdentLength ||
        !QRegularExpression(QStringLiteral("^[0-9A-Fa-f]*$")).match(compact).hasMatch())
        return fail(
            error,
            QStringLiteral("%1: needs exactly %2 hex bytes, or none").arg(what).arg(IdentLength));
    *out = bytes;
    return true;
}

// Compared after trimming and lower-casing. Any other word returns false and leaves *out as it
// was.
bool parseBool(const QString& value, bool* out) {
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("on") ||
        v == QLatin1String("1")) {
        *out = true;
        return true;
    }
    if (v == QLatin1String("no") || v == QLatin1String("false") || v == QLatin1String("off") ||
        v == QLatin1String("0")) {
        *out = false;
        return true;
    }
    return false;
}

// The range is inclusive. NaN and infinities are rejected even though they parse.
bool parseNumber(const QString& value, double lo, double hi, double* out) {
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok); // C locale, whatever the user's
    if (!ok || !std::isfinite(v) || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

// The codes that already mean something right after a wake-up.
bool reservedCode(std::uint8_t code) {
    // The wake-up byte and the first request byte of each catalogue selection command would be
    // answered by the catalogue before any extra module.
    return code == proto::Wake ||
           code == static_cast<std::uint8_t>(Command(cmdEcuSelect).request.at(0)) ||
           code == static_cast<std::uint8_t>(Command(cmdAtSelect).request.at(0)) ||
           code == static_cast<std::uint8_t>(Command(cmdAirconSelect).request.at(0));
}

// Sixteen bytes, which is 32 hex digits in the reply.
constexpr int MaxExtraReply = 16;

// "CODE:REPLY": a selection code beyond the catalogue and its answer (hex bytes).
bool parseExtraModule(const QString& value, std::map<std::uint8_t, QByteArray>* out, QString* error,
                      const QString& what) {
    // "none" removes every extra module. Otherwise each option adds one, and repeating a code
    // replaces its reply.
    if (value.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        out->clear();
        return true;
    }
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    std::uint8_t code = 0;
    // The reply is everything after the first colon, with spaces and commas removed and one
    // leading 0x dropped. It must be an even number of digits, with at least one byte. Example:
    // "7A:01 02" gives code 0x7A with reply 01 02.
    QString reply = colon < 0 ? QString() : value.mid(colon + 1);
    reply.remove(QRegularExpression(QStringLiteral("[\\s,]")));
    if (reply.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        reply = reply.mid(2);
    const bool hexOnly =
        QRegularExpression(QStringLiteral("^([0-9A-Fa-f]{2})+$")).match(reply).hasMatch();
    if (colon < 0 || !parseHexByte(value.left(colon).trimmed(), &code) || !hexOnly ||
        reply.size() > 2 * MaxExtraReply)
        return fail(error, QStringLiteral("%1: '%2' is not CODE:REPLY (a hex code, then 1 to "
                                          "%3 hex bytes), or none")
                               .arg(what, value)
                               .arg(MaxExtraReply));
    if (reservedCode(code))
        return fail(error, QStringLiteral("%1: code %2 is the wake-up or a catalogue unit's "
                                          "selection")
                               .arg(what, value.left(colon).trimmed()));
    (*out)[code] = QByteArray::fromHex(reply.toLatin1());
    return true;
}

// "CODE:LIST": the registers an extra module echoes, in the form of the register lists.
bool parseExtraRegisters(const QString& value, std::map<std::uint8_t, std::bitset<256>>* out,
                         QString* error, const QString& what) {
    // Each option sets the list for one code and keeps the others. The empty "all" set makes "all"
    // add nothing, so addresses must be listed.
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    std::uint8_t code = 0;
    if (colon < 0 || !parseHexByte(value.left(colon).trimmed(), &code))
        return fail(error, QStringLiteral("%1: '%2' is not CODE:LIST (a hex code, then register "
                                          "addresses)")
                               .arg(what, value));
    std::bitset<256> set;
    if (!parseByteSet(value.mid(colon + 1), std::bitset<256>(), &set, error, what))
        return false;
    (*out)[code] = set;
    return true;
}

// Every non-bit register address of the module, taken from catalogueAddresses.
std::bitset<256> allRegisters(int module) {
    std::bitset<256> set;
    for (std::uint8_t a : catalogueAddresses(module))
        set.set(a);
    return set;
}

// Active-table rows run from 1 to ActiveCount, and the first byte of each row's code is the test
// code.
std::bitset<256> allTests() {
    std::bitset<256> set;
    for (int r = 1; r <= ActiveCount; ++r)
        set.set(static_cast<unsigned char>(ActiveTable[r].Code.at(0)));
    return set;
}

} // namespace

// Walks the module's row range inclusively and skips bit entries, keeping the table's order.
std::vector<std::uint8_t> catalogueAddresses(int module) {
    std::vector<std::uint8_t> out;
    const RegisterRangeT range = RegisterRange(module);
    for (int r = range.first; r <= range.last; ++r) {
        if (!RegisterTable[r].isBit())
            out.push_back(RegisterTable[r].Addr);
    }
    return out;
}

QString defaultPortsDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/ZedoVudera/ports");
}

// The AT's tests, faults and identification keep SimConfig's member defaults, which --help
// describes as none.
SimConfig SimConfig::defaults() {
    SimConfig c;
    c.ecu.registers = allRegisters(ModuleEcu);
    c.ecu.tests = allTests();
    c.ecu.faults = {{0x21, 5}, {0x43, 0}};
    // "ZV-SIM-0001", then build and calibration bytes.
    c.ecu.ident = QByteArray::fromHex("5A562D53494D2D30303031"
                                      "0001102003240506070809");
    c.at.registers = allRegisters(ModuleAt);
    return c;
}

// The key is trimmed and lower-cased, so keys are case-insensitive; the value is trimmed. Integer
// options reject fractions by comparing with floor, so "com = 9.5" fails.
bool applyOption(SimConfig& c, const QString& rawKey, const QString& value, QString* error) {
    const QString key = rawKey.trimmed().toLower();
    const QString v = value.trimmed();
    double d = 0.0;
    const auto bad = [&](const QString& expected) {
        return fail(error, QStringLiteral("%1: '%2' is not %3").arg(key, v, expected));
    };

    if (key == QLatin1String("com")) {
        if (!parseNumber(v, 0, 255, &d) || d != std::floor(d))
            return bad(QStringLiteral("a port number from 0 to 255"));
        c.com = static_cast<int>(d);
    } else if (key == QLatin1String("ports-dir")) {
        c.portsDir = v;
    } else if (key == QLatin1String("modules")) {
        // Both flags start false, so the list replaces the earlier choice. "none" clears nothing
        // by itself: "ecu,none" still leaves the ECU on, and an empty list turns both units off.
        bool ecu = false;
        bool at = false;
        for (const QString& m : splitList(v)) {
            if (m.compare(QLatin1String("both"), Qt::CaseInsensitive) == 0)
                ecu = at = true;
            else if (m.compare(QLatin1String("ecu"), Qt::CaseInsensitive) == 0)
                ecu = true;
            else if (m.compare(QLatin1String("at"), Qt::CaseInsensitive) == 0)
                at = true;
            else if (m.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0)
                return bad(QStringLiteral("a list of ecu, at, both or none"));
        }
        c.ecu.present = ecu;
        c.at.present = at;
    } else if (key == QLatin1String("ecu-registers")) {
        return parseByteSet(v, allRegisters(ModuleEcu), &c.ecu.registers, error, key);
    } else if (key == QLatin1String("at-registers")) {
        return parseByteSet(v, allRegisters(ModuleAt), &c.at.registers, error, key);
    } else if (key == QLatin1String("ecu-tests")) {
        return parseByteSet(v, allTests(), &c.ecu.tests, error, key);
    } else if (key == QLatin1String("at-tests")) {
        return parseByteSet(v, allTests(), &c.at.tests, error, key);
    } else if (key == QLatin1String("ecu-faults")) {
        return parseFaults(v, &c.ecu.faults, error, key);
    } else if (key == QLatin1String("at-faults")) {
        return parseFaults(v, &c.at.faults, error, key);
    } else if (key == QLatin1String("ecu-ident")) {
        return parseIdent(v, &c.ecu.ident, error, key);
    } else if (key == QLatin1String("at-ident")) {
        return parseIdent(v, &c.at.ident, error, key);
    } else if (key == QLatin1String("fps")) {
        if (!parseNumber(v, 0, 1000, &d))
            return bad(QStringLiteral("a frame rate from 0 to 1000"));
        c.framesPerSecond = d;
    } else if (key == QLatin1String("silence-after")) {
        // Any whole frame count up to 1e15 is accepted; 0 means never, as the help text says.
        if (!parseNumber(v, 0, 1e15, &d) || d != std::floor(d))
            return bad(QStringLiteral("a frame count"));
        c.silenceAfterFrames = static_cast<std::uint64_t>(d);
    } else if (key == QLatin1String("noise")) {
        if (!parseNumber(v, 0, 1, &d))
            return bad(QStringLiteral("a probability from 0 to 1"));
        c.noise = d;
    } else if (key == QLatin1String("hangup-after")) {
        if (!parseNumber(v, 0, 1e7, &d))
            return bad(QStringLiteral("a number of seconds"));
        c.hangupAfterSeconds = d;
    } else if (key == QLatin1String("seed")) {
        bool ok = false;
        // Base 0 lets the seed be given in hex with 0x as well as in decimal.
        const qulonglong s = v.toULongLong(&ok, 0);
        if (!ok)
            return bad(QStringLiteral("an unsigned integer"));
        c.seed = s;
    } else if (key == QLatin1String("transcript")) {
        c.transcript = v;
    } else if (key == QLatin1String("fast")) {
        if (!parseBool(v, &c.fast))
            return bad(QStringLiteral("yes or no"));
    } else if (key == QLatin1String("reply-delay")) {
        if (!parseNumber(v, 0, 1000, &d) || d != std::floor(d))
            return bad(QStringLiteral("milliseconds from 0 to 1000"));
        c.replyDelayMs = static_cast<int>(d);
    } else if (key == QLatin1String("extra-module")) {
        return parseExtraModule(v, &c.extraModules, error, key);
    } else if (key == QLatin1String("extra-registers")) {
        return parseExtraRegisters(v, &c.extraRegisters, error, key);
    } else if (key == QLatin1String("weak-cylinder")) {
        // 0 is allowed because cylinderDrop matches only 1..6, so no cylinder is weakened.
        if (!parseNumber(v, 0, 6, &d) || d != std::floor(d))
            return bad(QStringLiteral("a cylinder from 1 to 6, or 0"));
        c.weakCylinder = static_cast<int>(d);
    } else {
        return fail(error, QStringLiteral("unknown option '%1'").arg(rawKey.trimmed()));
    }
    return true;
}

// The file is capped at 1 MiB. A '#' starts a comment anywhere in a line, even inside a value.
// Lines are applied as they are read, so lines before a bad one stay applied when the function
// returns the path:line error.
bool loadConfigFile(SimConfig& config, const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (file.size() > 1 << 20)
        return fail(error, QStringLiteral("%1: too large for a config file").arg(path));
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        QString line = QString::fromUtf8(file.readLine());
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        QString why;
        // eq <= 0 covers both a line with no '=' and one with an empty key.
        if (eq <= 0) {
            why = QStringLiteral("expected key = value");
        } else if (line.left(eq).trimmed().compare(QLatin1String("config"), Qt::CaseInsensitive) ==
                   0) {
            // A "config" key is refused so that files cannot include one another.
            why = QStringLiteral("config files do not include other files");
        } else if (applyOption(config, line.left(eq), line.mid(eq + 1), &why)) {
            continue;
        }
        return fail(error, QStringLiteral("%1:%2: %3").arg(path).arg(lineNo).arg(why));
    }
    return true;
}

// Every key applyOption knows that takes a value, with the name --help gives the value.
struct ValueOption {
    const char* key;
    const char* valueName;
};
// "config" is listed here although applyOption does not know it, because parseCommandLine handles
// it. "fast" is missing because it takes no value. A key added to applyOption must also be added
// here, or the command line rejects it as unknown.
constexpr ValueOption ValueOptions[] = {
    {"config", "FILE"},
    {"com", "N"},
    {"ports-dir", "DIR"},
    {"modules", "LIST"},
    {"ecu-registers", "LIST"},
    {"at-registers", "LIST"},
    {"ecu-tests", "LIST"},
    {"at-tests", "LIST"},
    {"ecu-faults", "LIST"},
    {"at-faults", "LIST"},
    {"ecu-ident", "HEX"},
    {"at-ident", "HEX"},
    {"fps", "F"},
    {"silence-after", "N"},
    {"noise", "P"},
    {"hangup-after", "S"},
    {"seed", "N"},
    {"transcript", "FILE"},
    {"reply-delay", "MS"},
    {"weak-cylinder", "N"},
    {"extra-module", "CODE:REPLY"},
    {"extra-registers", "CODE:LIST"},
};

bool parseCommandLine(SimConfig& config, const QStringList& args, bool* helpWanted,
                      QString* error) {
    *helpWanted = false;
    const QString help = QStringLiteral("help");
    const QString fast = QStringLiteral("fast");
    // "--fast" alone switches pacing off; "--fast=no" is the config file's form of it and
    // reaches the parser under a name of its own, in its place among the others.
    const QString fastValue = QStringLiteral("fast-value");
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(help));
    parser.addOption(QCommandLineOption(fast));
    QCommandLineOption fastWithValue(fastValue, QString(), QStringLiteral("yes|no"));
    fastWithValue.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(fastWithValue);
    for (const ValueOption& o : ValueOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(o.key), QString(),
                                            QString::fromLatin1(o.valueName)));

    // QCommandLineParser::parse treats the first entry as the program name, so one is put in
    // front.
    QStringList argv{QStringLiteral("zedovudera-sim")};
    for (const QString& arg : args) {
        // No positional arguments are accepted, and options after "--" would become positional, so
        // it is refused outright.
        if (arg == QLatin1String("--"))
            return fail(error, QStringLiteral("unexpected argument '%1'").arg(arg));
        // "--fast=no" becomes "--fast-value" "no"; 7 is the length of "--fast=". This keeps the
        // plain flag --fast free of a value.
        if (arg.startsWith(QLatin1String("--fast=")))
            argv << QStringLiteral("--") + fastValue << arg.mid(7);
        else
            argv << arg;
    }
    if (!parser.parse(argv))
        return fail(error, parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(error, QStringLiteral("unexpected argument '%1'")
                               .arg(parser.positionalArguments().constFirst()));

    // Options apply in the order given: the n-th time a name occurs, its n-th value.
    std::map<QString, qsizetype> used;
    // optionNames lists names in command-line order, once per occurrence. used counts the
    // occurrences so far, so "--com 3 --config f --com 5" applies 3, then the file, then 5.
    for (const QString& name : parser.optionNames()) {
        if (name == help) {
            *helpWanted = true;
            continue;
        }
        if (name == fast) {
            config.fast = true;
            continue;
        }
        const QString value = parser.values(name).at(used[name]++);
        if (name == QLatin1String("config")) {
            if (!loadConfigFile(config, value, error))
                return false;
        } else if (!applyOption(config, name == fastValue ? fast : name, value, error)) {
            return false;
        }
    }
    return true;
}

// This text documents the defaults that defaults() and the SimConfig members set, so it must
// change along with them.
QString helpText() {
    return QStringLiteral(
        "Usage: zedovudera-sim [options]\n"
        "Plays an engine unit (ECU, module 2) and a transmission unit (AT, module 3) on a\n"
        "pseudo-terminal linked as COM<n> in the ports directory, until SIGINT, SIGTERM or\n"
        "SIGHUP.\n"
        "Every option can also be given in a config file as a 'key = value' line.\n"
        "\n"
        "  --config FILE          read options from FILE (later options override it)\n"
        "  --com N                link the device as COM<N>; 0: no link (default 9)\n"
        "  --ports-dir DIR        where the link goes\n"
        "                         (default $XDG_CONFIG_HOME/ZedoVudera/ports)\n"
        "  --modules LIST         units that answer: ecu, at, both (= ecu,at) or none\n"
        "                         (default ecu,at)\n"
        "  --ecu-registers LIST   register addresses the ECU echoes, in hex; 'all', 'none',\n"
        "  --at-registers LIST    and '-XX' to remove one, in order (default all)\n"
        "  --ecu-tests LIST       active-test codes the unit accepts, same form\n"
        "  --at-tests LIST        (default: all for the ECU, none for the AT)\n"
        "  --ecu-faults LIST      stored faults as hexcode:starts, e.g. 21:5,43:0, or none\n"
        "  --at-faults LIST       (default 21:5,43:0 for the ECU, none for the AT)\n"
        "  --ecu-ident HEX        the 22-byte identification block, or none (refused)\n"
        "  --at-ident HEX         (default: a sample block for the ECU, none for the AT)\n"
        "  --fps F                stream frames per second; 0: back to back (default 0)\n"
        "  --silence-after N      fall silent for good after N frames; 0: never (default 0)\n"
        "  --noise P              probability per sent byte that the line garbles it or\n"
        "                         adds a stray byte (default 0)\n"
        "  --hangup-after S       close the device after S seconds, like a pulled cable;\n"
        "                         0: never (default 0)\n"
        "  --seed N               seed of the engine model and of the noise (default 1)\n"
        "  --transcript FILE      write every received byte with its time to FILE\n"
        "  --fast                 no line pacing and no reply delay (for tests)\n"
        "  --reply-delay MS       how long the unit takes to answer a byte (default 3)\n"
        "  --weak-cylinder N      cylinder 1-6 whose cut barely lowers the engine speed;\n"
        "                         0: all cylinders alike (default 3)\n"
        "  --extra-module CODE:REPLY  a unit beyond the catalogue: after a wake-up it\n"
        "                         answers the hex selection CODE with the hex bytes REPLY;\n"
        "                         give it once per unit; none removes them all\n"
        "  --extra-registers CODE:LIST  register addresses the unit at CODE echoes, in\n"
        "                         the form of the register lists (they stream as 00)\n"
        "  --help                 this text\n");
}

} // namespace unitsim
