#pragma once

#include "protocol/packet_error.h"

#include "protocol/file_text.h"

#include <QString>

#include <memory>
#include <string>

class QSettings;

// A registry as the settings code knows it, kept in INI files: one file per root
// in the program's configuration directory ("HKEY_LOCAL_MACHINE.ini", ...), the
// key path as the group path, values as INI entries.
class TRegistry {
public:
    enum Root { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

    // configDir: where the root files live; empty: the program's configuration
    // directory.
    explicit TRegistry(QString configDir = QString());
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    Root RootKey = HKEY_CURRENT_USER;

    // Opens key (backslash separated, relative to the root). Without canCreate the
    // key must already hold a value or a sub-key; with it, the store must be
    // writable (its directory can be made and written, the root file is a
    // writable file or missing). Throws std::runtime_error when
    // the root file cannot be read.
    bool OpenKey(const QString& key, bool canCreate);
    void CloseKey();
    bool isOpen() const { return m_settings != nullptr; }

    // Throws std::runtime_error when the value is missing or not an integer.
    int ReadInteger(const QString& name) const;
    // The value as text; empty when it is missing or no single text (never throws).
    QString ReadString(const QString& name) const;
    // Written through at once, whole or not at all: the store file is replaced
    // only by a copy that holds the value. Throws EStoreSettings when it cannot.
    void WriteInteger(const QString& name, int value);
    void WriteString(const QString& name, const QString& value);

    static QString rootName(Root root);
    QString rootFile() const; // the file of the current root

private:
    void writeValue(const QString& name, const QString& value);

    QString m_dir;
    std::unique_ptr<QSettings> m_settings;
};

// Opens keyPath\section: the text before the first backslash names the root (case
// does not matter; an unknown name leaves the default root), the rest is the path.
// No backslash at all: nothing is opened.
bool OpenSettingsKey(TRegistry& registry, const QString& keyPath, const QString& section,
                     bool canCreate);

// The value "Port" of the open key.
int LoadRegistry(TRegistry& registry);
void StoreRegistry(TRegistry& registry, int port);

// "Failed to store settings" (EMopa 16) with the store's full path and the reason
// after it: a store that opened for writing and then could not be written.
class EStoreSettings : public EMopa {
public:
    explicit EStoreSettings(const QString& where);
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

// The stored port under keyPath\Communication; 0 when the key is missing. Throws
// EMopa 17 "Failed to load settings" when "Port" is missing or not an integer.
int LoadSettings(const QString& keyPath, const QString& configDir = QString());
// A store that cannot be opened for writing (see TRegistry::OpenKey) stores
// nothing and says nothing; a write that fails after opening throws EStoreSettings.
// A language given (see shell/language.h) is stored beside the port, as "Language".
void StoreSettings(const QString& keyPath, int port, const QString& configDir = QString(),
                   const QString& language = QString());

// The stored "Language" under keyPath\Communication as written; empty when there is
// none or the store cannot be read. Never throws: a broken value means the default.
QString LoadLanguageSetting(const QString& keyPath, const QString& configDir = QString());

// The key path the main window uses.
inline const QString SettingsKeyPath =
    ZV_NAME(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\ZedoVudera"));
