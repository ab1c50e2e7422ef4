/*
 * Maps the interface language to the text kept in the settings and back, and installs or removes
 * the Qt translators for it. The translators live in a function-local static list that owns each
 * one while it is installed. ApplyLanguage always calls RemoveLanguage first, so a second call
 * replaces the earlier translators and the screen locale instead of adding to them.
 */
#include "shell/language.h"

#include "protocol/file_text.h"
#include "protocol/screen_locale.h"
#include "shell/settings_store.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

// The translators installed now; they live as long as they are installed.
std::vector<std::unique_ptr<QTranslator>>& installed() {
    static std::vector<std::unique_ptr<QTranslator>> list;
    return list;
}

// If loading fails, the translator is destroyed here and nothing is installed or kept.
bool install(const QString& file, const QString& directory) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, directory))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed().push_back(std::move(translator));
    return true;
}

} // namespace

QString StoredLanguage(InterfaceLanguage language) {
    switch (language) {
    case InterfaceLanguage::English:
        return ZV_FILE_TEXT(QStringLiteral("en"));
    case InterfaceLanguage::Russian:
        return ZV_FILE_TEXT(QStringLiteral("ru"));
    case InterfaceLanguage::Default:
        break;
    }
    return ZV_FILE_TEXT(QStringLiteral("default"));
}

InterfaceLanguage LanguageFromStored(const QString& stored) {
    // Only the surrounding spaces are trimmed and the comparison keeps case, so " ru " reads as
    // Russian but "RU" reads as the default.
    const QString value = stored.trimmed();
    if (value == StoredLanguage(InterfaceLanguage::English))
        return InterfaceLanguage::English;
    if (value == StoredLanguage(InterfaceLanguage::Russian))
        return InterfaceLanguage::Russian;
    return InterfaceLanguage::Default;
}

InterfaceLanguage LoadLanguage(const QString& keyPath, const QString& configDir) {
    return LanguageFromStored(LoadLanguageSetting(keyPath, configDir));
}

// For Russian, only the program's own translation decides the result. A missing toolkit
// translation is ignored, and the interface then keeps the toolkit's English buttons and dialogs.
bool ApplyLanguage(InterfaceLanguage language) {
    RemoveLanguage();
    switch (language) {
    case InterfaceLanguage::Default:
        return true;
    case InterfaceLanguage::English:
        SetScreenLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        return install(QStringLiteral("zedovudera_en"), QStringLiteral(":/i18n"));
    case InterfaceLanguage::Russian:
        SetScreenLocale(QLocale(QLocale::Russian, QLocale::Russia));
        // The toolkit's own texts (Yes, No, Cancel, the file dialogs) come with Qt's
        // translations package; without it they stay English.
        install(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        return install(QStringLiteral("zedovudera_ru"), QStringLiteral(":/i18n"));
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

// Each translator is taken out of the application before the list destroys it, and the screen
// locale goes back to the system's.
void RemoveLanguage() {
    for (const auto& translator : installed())
        QCoreApplication::removeTranslator(translator.get());
    installed().clear();
    ResetScreenLocale();
}
