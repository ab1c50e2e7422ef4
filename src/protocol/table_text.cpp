/*
 * Looks up a table text's translation by its UTF-8 bytes; an empty text comes back untranslated.
 */
#include "protocol/table_text.h"

#include <QCoreApplication>

QString ShownTableText(const char* context, const QString& text) {
    if (text.isEmpty())
        return text;
    return QCoreApplication::translate(context, text.toUtf8().constData());
}
