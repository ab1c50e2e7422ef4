#include "shell/settings_store.h"

#include "protocol/atomic_file_writer.h"
#include "protocol/file_output.h"
#include "protocol/packet_error.h"
#include "protocol/write_destination.h"
#include "serial/port_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <stdexcept>

namespace {

// The reasons a store failed, shown after "Failed to store settings".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(TRegistry)
};

const QString PortValue = QStringLiteral("Port");
const QString LanguageValue = QStringLiteral("Language");
const QString Section = QStringLiteral("Communication");

[[noreturn]] void fail(const QString& why) {
    throw std::runtime_error(why.toStdString());
}

} // namespace

TRegistry::TRegistry(QString configDir)
    : m_dir(configDir.isEmpty() ? ZvConfigDir() : std::move(configDir)) {}

TRegistry::~TRegistry() = default;

QString TRegistry::rootName(Root root) {
    switch (root) {
    case HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_CURRENT_USER:
        break;
    }
    return QStringLiteral("HKEY_CURRENT_USER");
}

QString TRegistry::rootFile() const {
    return m_dir + QLatin1Char('/') + rootName(RootKey) + ".ini";
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    CloseKey();
    // A store that cannot be written (no configuration directory, a read-only one,
    // a folder where the root file belongs) does not open for writing.
    if (canCreate) {
        if (!QDir().mkpath(m_dir) || !QFileInfo(m_dir).isWritable())
            return false;
        // Something that is no file of ours in the store's place is said, not skipped.
        const WriteDestination to(rootFile());
        if (!to.ok())
            throw EStoreSettings(
                QDir::toNativeSeparators(QFileInfo(rootFile()).absoluteFilePath()) +
                QStringLiteral(": ") + to.reason());
        if (to.exists() && !QFileInfo(rootFile()).isWritable())
            return false;
    } else if (QFileInfo(rootFile()).exists() && !QFileInfo(rootFile()).isFile()) {
        fail(Text::tr("%1 is not a file").arg(rootFile())); // a named pipe would never end
    }
    const QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    auto settings = std::make_unique<QSettings>(rootFile(), QSettings::IniFormat);
    if (settings->status() != QSettings::NoError)
        fail(Text::tr("cannot read %1").arg(rootFile()));
    const QString group = parts.join(QLatin1Char('/'));
    if (!group.isEmpty())
        settings->beginGroup(group);
    if (!canCreate && settings->childKeys().isEmpty() && settings->childGroups().isEmpty())
        return false;
    m_settings = std::move(settings);
    return true;
}

void TRegistry::CloseKey() {
    m_settings.reset();
}

int TRegistry::ReadInteger(const QString& name) const {
    if (!m_settings)
        fail(Text::tr("no key open"));
    const QVariant value = m_settings->value(name);
    // A list (a value with a comma) or anything else that is not a whole number.
    if (!value.isValid() || value.typeId() == QMetaType::QStringList)
        fail(Text::tr("invalid value %1").arg(name));
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    if (!ok)
        fail(Text::tr("invalid value %1").arg(name));
    return n;
}

QString TRegistry::ReadString(const QString& name) const {
    if (!m_settings)
        return {};
    const QVariant value = m_settings->value(name);
    if (!value.isValid() || value.typeId() == QMetaType::QStringList)
        return {};
    return value.toString();
}

void TRegistry::WriteInteger(const QString& name, int value) {
    writeValue(name, QString::number(value));
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    writeValue(name, value);
}

void TRegistry::writeValue(const QString& name, const QString& value) {
    if (!m_settings)
        fail(Text::tr("no key open"));
    const QString path = QFileInfo(m_settings->fileName()).absoluteFilePath();
    const QString key = m_settings->group().isEmpty() ? name : m_settings->group() + '/' + name;
    const auto failed = [&path](const QString& reason) {
        throw EStoreSettings(QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
    };

    // The settings' own writer does not see a failed final flush and would put a
    // cut file in place of the store. So the value goes into a copy beside it, the
    // copy is read back, and only a copy that holds it replaces the store, through
    // the checked writer.
    QByteArray before;
    if (QFile::exists(path)) {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly))
            failed(old.errorString());
        before = old.readAll();
    }
    QTemporaryFile copy(path + QStringLiteral(".XXXXXX"));
    if (!copy.open())
        failed(copy.errorString());
    {
        // Written through a device that keeps the system's reason for a failed write.
        FileOutput out;
        out.openDescriptor(copy.handle(), false);
        if (out.write(before) != before.size() || !out.drain())
            failed(out.errorString());
    }
    copy.close();
    {
        QSettings updated(copy.fileName(), QSettings::IniFormat);
        updated.setValue(key, value);
        updated.sync();
        if (updated.status() != QSettings::NoError)
            failed(Text::tr("the new value could not be written"));
    }
    QFile written(copy.fileName());
    if (!written.open(QIODevice::ReadOnly))
        failed(written.errorString());
    const QByteArray after = written.readAll();
    written.close();
    if (QSettings(copy.fileName(), QSettings::IniFormat).value(key).toString() != value)
        failed(Text::tr("the new value could not be written (is the disk full?)"));
    AtomicFileWriter out(path);
    if (!out.open() || !out.write(after) || !out.commit())
        failed(out.reason());
    // The open key reads the file afresh.
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (!key.contains('/'))
        return;
    m_settings->beginGroup(key.left(key.lastIndexOf('/')));
}

bool OpenSettingsKey(TRegistry& registry, const QString& keyPath, const QString& section,
                     bool canCreate) {
    const qsizetype slash = keyPath.indexOf(QLatin1Char('\\'));
    if (slash < 0)
        return false;
    const QString root = keyPath.left(slash);
    if (root.compare(QLatin1String("HKEY_LOCAL_MACHINE"), Qt::CaseInsensitive) == 0)
        registry.RootKey = TRegistry::HKEY_LOCAL_MACHINE;
    else if (root.compare(QLatin1String("HKEY_CURRENT_USER"), Qt::CaseInsensitive) == 0)
        registry.RootKey = TRegistry::HKEY_CURRENT_USER;
    else if (root.compare(QLatin1String("HKEY_CLASSES_ROOT"), Qt::CaseInsensitive) == 0)
        registry.RootKey = TRegistry::HKEY_CLASSES_ROOT;
    QString path = keyPath.mid(slash + 1);
    if (!path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('\\');
    path += section;
    return registry.OpenKey(path, canCreate);
}

int LoadRegistry(TRegistry& registry) {
    return registry.ReadInteger(PortValue);
}

void StoreRegistry(TRegistry& registry, int port) {
    registry.WriteInteger(PortValue, port);
}

int LoadSettings(const QString& keyPath, const QString& configDir) {
    try {
        TRegistry registry(configDir);
        if (OpenSettingsKey(registry, keyPath, Section, false))
            return LoadRegistry(registry);
        return 0;
    } catch (...) {
        throw EMopa(17);
    }
}

void StoreSettings(const QString& keyPath, int port, const QString& configDir,
                   const QString& language) {
    try {
        TRegistry registry(configDir);
        if (OpenSettingsKey(registry, keyPath, Section, true)) {
            StoreRegistry(registry, port);
            if (!language.isEmpty())
                registry.WriteString(LanguageValue, language);
        }
    } catch (const EStoreSettings&) {
        throw;
    } catch (...) {
        throw EMopa(16);
    }
}

QString LoadLanguageSetting(const QString& keyPath, const QString& configDir) {
    try {
        TRegistry registry(configDir);
        if (OpenSettingsKey(registry, keyPath, Section, false))
            return registry.ReadString(LanguageValue);
    } catch (...) {
        // A store that cannot be read says so through the port's loading; the
        // language is only the default then.
    }
    return {};
}

EStoreSettings::EStoreSettings(const QString& where)
    : EMopa(16), m_text(std::string(EMopa::what()) + ": " + where.toStdString()) {}
