// The message boxes behind the engine's questions: Enter alone must never clear fault
// codes or start an hour-long scan.
#include "shell/qt_prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Presses `key` on the question box as soon as it is up.
void pressOnTheBox(Qt::Key key) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, key] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            QTest::keyClick(box, key);
        }
    });
    timer->start(1);
}

TEST(QtPrompts, EnterTakesTheDefaultAndEscapeSaysNo) {
    struct Case {
        const char* name;
        bool safe; // confirmSafe (else confirm)
        Qt::Key key;
        bool answer;
    };
    const Case cases[] = {
        {"ordinary question, Enter", false, Qt::Key_Return, true},
        {"safe question, Enter", true, Qt::Key_Return, false},
        {"ordinary question, Escape", false, Qt::Key_Escape, false},
        {"safe question, Escape", true, Qt::Key_Escape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtPrompts prompts;
        pressOnTheBox(c.key);
        const QString text = QStringLiteral("Clear the stored fault codes?");
        EXPECT_EQ(c.safe ? prompts.confirmSafe(text) : prompts.confirm(text), c.answer);
    }
}

} // namespace
