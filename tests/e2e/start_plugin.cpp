// Loaded into the real program by the end-to-end tests of its closing
// (QT_QPA_GENERIC_PLUGINS=zvstart, QT_PLUGIN_PATH naming this plugin's folder): clicks
// "&Start" once the main window is shown and the entry is enabled, as the user would,
// so that the program streams without anyone at the keyboard.
#include <QAction>
#include <QApplication>
#include <QGenericPlugin>
#include <QMainWindow>
#include <QTimer>

namespace {

class StartClicker : public QObject {
public:
    StartClicker() {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start();
    }

private:
    void look() {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            auto* main = qobject_cast<QMainWindow*>(w);
            if (!main || !main->isVisible())
                continue;
            QAction* start = main->findChild<QAction*>(QStringLiteral("Start"));
            if (!start || !start->isEnabled() || start->text() != QLatin1String("&Start"))
                continue;
            m_timer.stop();
            start->trigger(); // the session streams on its own thread
            return;
        }
    }

    QTimer m_timer;
};

} // namespace

class StartPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "start_plugin.json")
public:
    QObject* create(const QString& name, const QString& /*parameters*/) override {
        return name.compare(QLatin1String("zvstart"), Qt::CaseInsensitive) == 0 ? new StartClicker
                                                                                : nullptr;
    }
};

#include "start_plugin.moc"
