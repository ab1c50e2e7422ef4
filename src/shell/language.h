#pragma once

#include <QString>

// The interface's language. The program's own interface has English captions and
// Russian hints; English and Russian make the whole interface one language. The choice
// is stored beside the port ("Language" = "en" or "ru"; anything else, or nothing, is
// the program's own) and used from the next start: the translators are loaded before any
// window exists. Files, logs and reports read the same in every language.
enum class InterfaceLanguage { Default, English, Russian };

// What the store holds for a language, and back; a value the program did not write
// means the default.
QString StoredLanguage(InterfaceLanguage language);
InterfaceLanguage LanguageFromStored(const QString& stored);

// The stored choice under the settings' key path; the default when the store is
// missing, unreadable or holds no known value.
InterfaceLanguage LoadLanguage(const QString& keyPath, const QString& configDir = QString());

// Loads the language's translations into the application — ours, built into the
// program, and for Russian the toolkit's own (its dialogs and buttons) — and the way
// numbers read on screen. Returns false when our translation could not be loaded; the
// interface then keeps the program's own texts. Call before any window is made.
bool ApplyLanguage(InterfaceLanguage language);

// Takes the translations out again and goes back to the system's numbers (tests).
void RemoveLanguage();
