#pragma once

#include <QString>

// A text of one of the catalogue's tables (a register's caption, an active test's name, a
// module's name) as a window shows it: translated in the context the table marks its
// texts with (QT_TRANSLATE_NOOP), or as written when no translation has it. Files,
// recordings, the report and the debug log use the tables' texts as they are.
QString ShownTableText(const char* context, const QString& text);
