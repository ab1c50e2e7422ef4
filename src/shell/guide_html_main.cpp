// Makes the user guide's HTML from its Markdown with Qt's own Markdown reader, so
// that the about box can open it in the browser:
//   zv-guide-html user-guide.md user-guide.html
#include "protocol/atomic_file_writer.h"

#include "protocol/file_text.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, ZV_FILE_TEXT("usage: zv-guide-html IN.md OUT.html\n"));
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, ZV_FILE_TEXT("cannot read %s: %s\n"), argv[1],
                     qPrintable(in.errorString()));
        return 1;
    }
    QTextDocument doc;
    doc.setMarkdown(QString::fromUtf8(in.readAll()));
    doc.setMetaInformation(QTextDocument::DocumentTitle,
                           ZV_FILE_TEXT(QStringLiteral("Zedo Vudera \u2014 user guide")));
    QString error;
    if (!WriteFileAtomically(QString::fromLocal8Bit(argv[2]), doc.toHtml().toUtf8(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
