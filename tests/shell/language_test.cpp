// The interface's language: stored beside the port and read back (a broken value is the
// default), chosen in Settings → Language and kept for the next start, and loaded before
// the windows: Russian captions and numbers with a decimal comma.
#include "protocol/screen_locale.h"
#include "shell/language.h"
#include "shell/settings_store.h"
#include "shell_rig.h"
#include "values/bar_gauge.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

void writeIni(const ShellRig& rig, const QByteArray& values) {
    QFile f(rig.iniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Software/ZedoVudera/Communication]\n" + values);
}

TEST(Language, StoredValueReadBackAndBrokenOnesMeanTheDefault) {
    const struct {
        const char* ini;
        InterfaceLanguage expected;
    } cases[] = {
        {"Port=5\nLanguage=ru\n", InterfaceLanguage::Russian},
        {"Port=5\nLanguage=en\n", InterfaceLanguage::English},
        {"Port=5\nLanguage=default\n", InterfaceLanguage::Default},
        {"Port=5\n", InterfaceLanguage::Default},
        {"Port=5\nLanguage=\n", InterfaceLanguage::Default},
        {"Port=5\nLanguage=klingon\n", InterfaceLanguage::Default},
        {"Port=5\nLanguage=RU\n", InterfaceLanguage::Default},
        {"Port=5\nLanguage=ru, en\n", InterfaceLanguage::Default}, // a list
        {"Language=ru\n", InterfaceLanguage::Russian},             // beside no port
    };
    for (const auto& c : cases) {
        ShellRig rig;
        writeIni(rig, c.ini);
        EXPECT_EQ(LoadLanguage(SettingsKeyPath, rig.dir.path()), c.expected) << c.ini;
    }
    ShellRig empty; // no store at all
    EXPECT_EQ(LoadLanguage(SettingsKeyPath, empty.dir.path()), InterfaceLanguage::Default);
    for (InterfaceLanguage l :
         {InterfaceLanguage::Default, InterfaceLanguage::English, InterfaceLanguage::Russian})
        EXPECT_EQ(LanguageFromStored(StoredLanguage(l)), l);
}

// A broken language never stops the port from loading, and a stored port keeps its
// value when the language is written beside it.
TEST(Language, StoredBesideThePortWithoutDisturbingIt) {
    ShellRig rig;
    writeIni(rig, "Port=7\nLanguage=???\n");
    EXPECT_EQ(LoadSettings(SettingsKeyPath, rig.dir.path()), 7);
    StoreSettings(SettingsKeyPath, 9, rig.dir.path(), StoredLanguage(InterfaceLanguage::English));
    EXPECT_EQ(LoadSettings(SettingsKeyPath, rig.dir.path()), 9);
    EXPECT_EQ(LoadLanguage(SettingsKeyPath, rig.dir.path()), InterfaceLanguage::English);
    // Storing the port alone leaves the language as it was.
    StoreSettings(SettingsKeyPath, 3, rig.dir.path());
    EXPECT_EQ(LoadLanguage(SettingsKeyPath, rig.dir.path()), InterfaceLanguage::English);
}

TEST(Language, MenuShowsTheStoredChoiceAndKeepsANewOneForTheNextStart) {
    ShellRig rig;
    writeIni(rig, "Port=5\nLanguage=en\n");
    TForm1& form = rig.form();
    QAction* ownInterface = form.action(QStringLiteral("Language_default"));
    QAction* english = form.action(QStringLiteral("Language_en"));
    QAction* russian = form.action(QStringLiteral("Language_ru"));
    ASSERT_TRUE(ownInterface && english && russian);
    EXPECT_TRUE(english->isChecked());
    EXPECT_FALSE(ownInterface->isChecked() || russian->isChecked());
    // The menu says when a choice counts.
    const QAction* note = form.action(QStringLiteral("Language_note"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_FALSE(note->isEnabled());
    EXPECT_EQ(form.mainMenu().submenu(QStringLiteral("Language"))->actions().last(), note);

    russian->trigger();
    EXPECT_TRUE(russian->isChecked());
    EXPECT_FALSE(english->isChecked()); // one of three
    // Nothing changes now: the stored value changes when the window closes.
    EXPECT_EQ(LoadLanguage(SettingsKeyPath, rig.dir.path()), InterfaceLanguage::English);
    EXPECT_EQ(QCoreApplication::translate("MainMenu", "&File"), QStringLiteral("&File"));
    form.FormCreate();
    form.close();
    ASSERT_EQ(rig.closedSignals, 1);
    EXPECT_EQ(LoadLanguage(SettingsKeyPath, rig.dir.path()), InterfaceLanguage::Russian);
    EXPECT_EQ(LoadSettings(SettingsKeyPath, rig.dir.path()), 5);
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();
}

class Russian : public ::testing::Test {
protected:
    Russian() { loaded = ApplyLanguage(InterfaceLanguage::Russian); }
    ~Russian() override { RemoveLanguage(); }
    bool loaded = false;
};

TEST_F(Russian, TranslationLoadsAndNumbersOnScreenTakeTheDecimalComma) {
    EXPECT_TRUE(loaded) << "the Russian translation is built into the program";
    // Qt's own buttons come with Qt's translations package (scripts/setup installs it).
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                      QStringLiteral("/qtbase_ru.qm"))) {
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
    }
    EXPECT_EQ(ScreenLocale().decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(TjsCoolGauge::formatCaption(QStringLiteral("BATTERY VOLT %f V"), 12.5),
              QStringLiteral("BATTERY VOLT 12,50 V"));
    EXPECT_EQ(ScreenLocale().toString(12345.5, 'f', 1), QStringLiteral("12345,5"));

    RemoveLanguage();
    EXPECT_EQ(ScreenLocale().decimalPoint(), QStringLiteral("."));
    ASSERT_TRUE(ApplyLanguage(InterfaceLanguage::English));
    EXPECT_EQ(ScreenLocale().toString(12345.5, 'f', 1), QStringLiteral("12345.5"));
}

// Depends on the content of translations/zedovudera_ru.ts: the menu's captions and the
// hints have their Russian and English texts there.
TEST_F(Russian, WindowsBuiltAfterwardsShowRussianCaptions) {
    ASSERT_TRUE(loaded);
    ShellRig rig;
    TForm1& form = rig.form();
    const QString file = form.mainMenu().submenu(QStringLiteral("File1"))->title();
    EXPECT_NE(file, QStringLiteral("&File"));
    EXPECT_TRUE(file.contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}"))))
        << file.toStdString();
    EXPECT_NE(form.action(QStringLiteral("Exit1"))->text(), QStringLiteral("E&xit"));
    // The language's own name stays as it is in every language.
    EXPECT_EQ(form.action(QStringLiteral("Language_en"))->text(), QStringLiteral("English"));

    RemoveLanguage();
    ASSERT_TRUE(ApplyLanguage(InterfaceLanguage::English));
    const QString hint = QCoreApplication::translate("MainMenu", "Запустить диагностику");
    EXPECT_FALSE(hint.contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}"))))
        << "the English interface has English hints: " << hint.toStdString();
}

} // namespace
