/*
 * Builds the main menu bar through a Builder. The Builder creates each submenu, entry and
 * separator, gives it an object name and a status tip, and records it in the MainMenu's byName
 * lookup and ordered list; submenus also go into its submenus lookup. The rest of the program
 * finds entries only by these names. An entry can be marked as "coming": it is disabled, and a
 * note kept in a dynamic property becomes its tooltip. The ComingNotes filter shows that note for
 * items on the bar, and MenuBarStyle narrows the bar's items and draws the default one in bold.
 * StyleMenuBar and ShowComingNotesOn work on the bar once BuildMainMenu has filled it.
 */
#include "shell/main_menu.h"

#include "protocol/file_text.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QToolTip>

namespace {

// The captions and hints of the entries are shown translated; the names are the form's.
struct Text {
    // Gives Text a static tr() with the translation context "MainMenu", so every caption and hint
    // below is looked up under that one context.
    Q_DECLARE_TR_FUNCTIONS(MainMenu)
};

// Name of the dynamic property that holds an entry's note. A non-empty string marks the entry as
// coming; an empty or unset property means it is not.
const char* const ComingProperty = "zvComing";

// The flags are bits and combine with |. For example, Check | Checked = 3 makes an entry
// checkable, checked at start, and self-toggling. Check and Checkable both make the action
// checkable, but only Check sets zvAutoCheck, which decides whether a click keeps its own new
// mark.
enum Flag {
    None = 0,
    Check = 1,     // toggles its own check mark
    Checked = 2,   // checked at first
    Disabled = 4,  // disabled for good
    Hidden = 8,    // never visible
    Bold = 16,     // the default entry
    Checkable = 32 // shows a check mark that the program sets
};

// Holds a reference to the MainMenu it fills, so that menu must outlive the Builder, as the local
// one in BuildMainMenu does.
class Builder {
public:
    Builder(QMenuBar* bar, MainMenu& menu) : m_bar(bar), m_menu(menu) {}

    // When into is not a menu bar, it must be a QMenu, since it is cast without a check. The name
    // goes on the submenu's menuAction, so byName finds the action and submenus finds the QMenu.
    QMenu* submenu(QWidget* into, const QString& name, const QString& caption,
                   const QString& hint = QString()) {
        auto* sub = new QMenu(caption, into);
        sub->setObjectName(name);
        // Lets the entries' tooltips, such as coming notes, show inside the submenu.
        sub->setToolTipsVisible(true);
        QAction* a = sub->menuAction();
        if (auto* bar = qobject_cast<QMenuBar*>(into))
            bar->addMenu(sub);
        else
            static_cast<QMenu*>(into)->addMenu(sub);
        remember(a, name, hint);
        m_menu.submenus.insert(name, sub);
        return sub;
    }

    // SP_CustomBase, the default, stands for "no icon" here, because it is not one of the standard
    // pixmaps.
    QAction* entry(QWidget* into, const QString& name, const QString& caption, const QString& hint,
                   int flags = None, QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        auto* a = new QAction(caption, into);
        if (icon != QStyle::SP_CustomBase)
            a->setIcon(QApplication::style()->standardIcon(icon));
        if (flags & (Check | Checkable)) {
            a->setCheckable(true);
            // The int 2 from flags & Checked converts to true, so the entry starts checked only
            // when Checked was given.
            a->setChecked(flags & Checked);
        }
        // Set on every entry, and false unless Check was given.
        a->setProperty("zvAutoCheck", bool(flags & Check));
        if (flags & Disabled)
            a->setEnabled(false);
        if (flags & Hidden)
            a->setVisible(false);
        // A bold action font shows inside a dropdown menu. The bar draws its items in its own
        // font, so MenuBarStyle makes the bar's default item bold.
        if (flags & Bold) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
        into->addAction(a);
        remember(a, name, hint);
        return a;
    }

    // Separators are named and registered like entries, so they are in byName and ordered too.
    void separator(QMenu* into, const QString& name) {
        QAction* a = into->addSeparator();
        remember(a, name, QString());
    }

private:
    // The ordered list keeps every registered action in the order the menu was built.
    void remember(QAction* a, const QString& name, const QString& hint) {
        a->setObjectName(name);
        a->setStatusTip(hint);
        m_menu.byName.insert(name, a);
        m_menu.ordered << a;
    }

    QMenuBar* m_bar;
    MainMenu& m_menu;
};

// The menu bar has no tooltips of its own; its commands show their notes here.
class ComingNotes : public QObject {
public:
    using QObject::QObject;

    // Takes only tooltip events and consumes all of them, so the bar's own tooltip handling never
    // runs. An item without a note, or a point between items, hides any tooltip that is showing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip)
            return false;
        // On an object other than a menu bar, no action is found, so the tooltip is hidden.
        auto* bar = qobject_cast<QMenuBar*>(watched);
        auto* help = static_cast<QHelpEvent*>(event);
        QAction* a = bar ? bar->actionAt(help->pos()) : nullptr;
        const QString note = a ? a->property(ComingProperty).toString() : QString();
        if (note.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), note, bar);
        return true;
    }
};

// Tighter items, so the whole menu fits the window's width in one row, and the
// default entry in bold (the menu bar itself draws every item in its own font).
class MenuBarStyle : public QProxyStyle {
public:
    explicit MenuBarStyle(QAction* defaultAction) : m_default(defaultAction) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_MenuBarItemSpacing)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // Sizes each bar item from its text with '&' removed, measured in bold for the default item,
    // plus 10 pixels of width and 6 of height. For example, text 40 pixels wide in a 13-pixel-high
    // font gives a 50×19 item.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuBarItem || !item || !widget)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        const QFontMetrics fm(fontFor(*item, widget->font()));
        // Copied first, because the option's text is const.
        const QString text = QString(item->text).remove(QLatin1Char('&'));
        return QSize(fm.horizontalAdvance(text) + 10, fm.height() + 6);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // The painter's state is saved and restored, so the bold font does not carry over to the
        // items painted after this one.
        if (element == CE_MenuBarItem && item && isDefault(*item)) {
            painter->save();
            painter->setFont(fontFor(*item, painter->font()));
            QProxyStyle::drawControl(element, option, painter, widget);
            painter->restore();
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    // The default item is found by comparing texts when painting, so it follows the action's
    // caption when that changes later. The QPointer turns null if the action is deleted, and then
    // no item is bold.
    bool isDefault(const QStyleOptionMenuItem& item) const {
        return m_default && item.text == m_default->text();
    }
    QFont fontFor(const QStyleOptionMenuItem& item, QFont font) const {
        if (isDefault(item))
            font.setBold(true);
        return font;
    }

    QPointer<QAction> m_default;
};

} // namespace

// An unknown name is ignored. The note goes both into the property, for the bar's filter, and into
// the tooltip, for entries in submenus.
void MainMenu::setComing(const QString& name, const QString& note) {
    QAction* a = action(name);
    if (!a)
        return;
    a->setProperty(ComingProperty, note);
    a->setToolTip(note);
    a->setEnabled(false);
}

void MainMenu::clearComing(const QString& name) {
    QAction* a = action(name);
    if (!a)
        return;
    // The entry is enabled again whatever its flags were when it was built.
    a->setProperty(ComingProperty, QVariant());
    a->setToolTip(QString());
    a->setEnabled(true);
}

// False for an unknown name.
bool MainMenu::isComing(const QString& name) const {
    QAction* a = action(name);
    return a && !a->property(ComingProperty).toString().isEmpty();
}

// The actions and menus are owned through their Qt parents, the bar and its menus; the returned
// MainMenu holds only pointers to them.
MainMenu BuildMainMenu(QMenuBar* bar) {
    MainMenu menu;
    Builder b(bar, menu);

    QMenu* file = b.submenu(bar, QStringLiteral("File1"), Text::tr("&File"));
    b.entry(file, QStringLiteral("SaveOscillogramm1"), Text::tr("Save Oscillogram"),
            Text::tr("Записать текущую осциллогамму"), None, QStyle::SP_DialogSaveButton);
    b.entry(file, QStringLiteral("LoadOscillogram1"), Text::tr("Load Oscillogram"),
            Text::tr("Загрузить осциллогамму с диска"), None, QStyle::SP_DialogOpenButton);
    b.entry(file, QStringLiteral("Save_debug"), Text::tr("Save debug info"),
            Text::tr("Записать отладочную информацию в файл"), None,
            QStyle::SP_FileDialogDetailedView);
    b.separator(file, QStringLiteral("N2"));
    b.entry(file, QStringLiteral("Exit1"), Text::tr("E&xit"), Text::tr("Выйти из программы"));

    // A command on the bar: text only (an icon would replace the caption there).
    b.entry(bar, QStringLiteral("Start"), Text::tr("&Start"), Text::tr("Запустить диагностику"),
            Bold);

    QMenu* mode = b.submenu(bar, QStringLiteral("Mode1"), Text::tr("&Mode ECU"),
                            Text::tr("Выбрать модуль для диагностики"));
    // ECU1 and AT1 are Checkable, not Check, so a click does not keep its own mark: the program
    // sets it.
    b.entry(mode, QStringLiteral("ECU1"), Text::tr("&1   ECU"),
            Text::tr("Диагностика блока управления двигателя"), Checkable);
    b.entry(mode, QStringLiteral("AT1"), Text::tr("&2   AT"),
            Text::tr("Диагностика блока управления авт. трансмиссии"), Checkable);
    b.entry(mode, QStringLiteral("AIRCON1"), Text::tr("&3   AIRCON"),
            Text::tr("Диагностика блока управления климат-контроля"), Check | Disabled);

    b.entry(bar, QStringLiteral("ActiveTests1"), Text::tr("&Active Tests"),
            Text::tr("Открыть активные тесты"));

    QMenu* commands = b.submenu(bar, QStringLiteral("Commands1"), Text::tr("&Commands"),
                                Text::tr("Дополнительные команды"));
    b.entry(commands, QStringLiteral("GetCUErrors"), Text::tr("Get self-diagnostic errors"),
            Text::tr("Показать ошибки по результатам самодиагностики"));
    b.entry(commands, QStringLiteral("ClearCUErrors"), Text::tr("Clear self-diagnostic errors"),
            Text::tr("Стереть коды самодиагностики"));

    QMenu* view = b.submenu(bar, QStringLiteral("View"), Text::tr("&View"));
    b.entry(view, QStringLiteral("Select_sensors"), Text::tr("&Select sensors to view"),
            Text::tr("Выбор датчиков для просмотра"));
    b.entry(view, QStringLiteral("Show_report"), Text::tr("&Report"),
            Text::tr("Показать отчёт об ошибках"));
    b.entry(view, QStringLiteral("Collect_oscillo"), Text::tr("&Collect data into oscillogram"),
            Text::tr("Включить запись данных в осциллограммы"), Check | Checked);
    b.entry(view, QStringLiteral("Show_i"), Text::tr("&Indicate data on gauge"),
            Text::tr("Показать индикаторы"), Check | Checked);
    b.entry(view, QStringLiteral("Show_oscillogram"), Text::tr("&Display oscillogram"),
            Text::tr("Показать осциллограмму"), Check, QStyle::SP_ComputerIcon);
    b.entry(view, QStringLiteral("Record_link_quality"), Text::tr("Record &link quality"),
            Text::tr("Записывать качество связи в осциллограмму"), Check);
    // Starts disabled. Ctrl+M is bound to it here.
    QAction* mark = b.entry(view, QStringLiteral("Mark"), Text::tr("&Mark"),
                            Text::tr("Отметить момент на осциллограмме"), Disabled);
    mark->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    b.separator(view, QStringLiteral("N1"));
    b.entry(view, QStringLiteral("ClearAlloscillogram"), Text::tr("Clear &oscillogram data"),
            Text::tr("Стереть все данные из осциллограммы"));
    // Never visible in the menu, but registered by name so the program can still set its mark.
    b.entry(view, QStringLiteral("Show_debug"), Text::tr("Show debug info"),
            Text::tr("Показать окно с отладочной информацией"), Checkable | Hidden);

    QMenu* settings =
        b.submenu(bar, QStringLiteral("Settings"), Text::tr("Se&ttings"), Text::tr("Настройка"));
    b.entry(settings, QStringLiteral("Communication"), Text::tr("&Set com-port"),
            Text::tr("Выбор сом-порта"), None, QStyle::SP_DriveNetIcon);
    b.entry(settings, QStringLiteral("Reconnect1"), Text::tr("&Reconnect"),
            Text::tr("Выполнить повторное подключение к ECU и инициализацию"));
    b.entry(settings, QStringLiteral("Auto_reconnect"), Text::tr("Reconnect &automatically"),
            Text::tr("Автоматически переподключаться после обрыва связи"), Check | Checked);
    b.entry(settings, QStringLiteral("Osc_saveandclear"),
            Text::tr("&Oscillogram autosave and clear"),
            Text::tr("Автоматическое сохранение сохранение и очистка осциллогаммы"), Check);
    b.entry(settings, QStringLiteral("Packed_record"), Text::tr("&Packed Oscillogram record"),
            Text::tr("Использовать упакованный формат данных"), Check);
    b.entry(settings, QStringLiteral("Noise_filter"), Text::tr("&Noise filter"),
            Text::tr("Фильтр помех"), Disabled);
    b.entry(settings, QStringLiteral("Collect_overmax"), Text::tr("&Collect over-max packets"),
            Text::tr("Записывать аномальные пакеты в лог"), Check);
    b.entry(settings, QStringLiteral("Collect_debug"), Text::tr("Collect debug info"),
            Text::tr("Включить запись отладочной информации"), Checkable);
    b.entry(settings, QStringLiteral("Scan_unknown_sensors"), Text::tr("Scan for unknown sensors"),
            Text::tr("Сканировать на наличие расширений в Mopa-протоколе"));
    b.entry(settings, QStringLiteral("Dark_look"), Text::tr("&Dark look"),
            Text::tr("Тёмное оформление окон"), Check);
    // One of three, stored and used from the next start (the main window keeps the
    // choice). Each language is named in itself, so that it is found in any of them.
    QMenu* language = b.submenu(settings, QStringLiteral("Language"), Text::tr("&Language"),
                                Text::tr("Язык интерфейса"));
    // An action group is exclusive by default, so checking one language unchecks the other two.
    auto* languages = new QActionGroup(language);
    b.entry(language, QStringLiteral("Language_default"),
            Text::tr("English captions, Russian hints"),
            Text::tr("Английские надписи, русские подсказки"), Checkable | Checked)
        ->setActionGroup(languages);
    b.entry(language, QStringLiteral("Language_en"), ZV_NAME(QStringLiteral("English")),
            Text::tr("Весь интерфейс на английском"), Checkable)
        ->setActionGroup(languages);
    b.entry(language, QStringLiteral("Language_ru"), ZV_NAME(QStringLiteral("Русский")),
            Text::tr("Весь интерфейс на русском"), Checkable)
        ->setActionGroup(languages);
    b.separator(language, QStringLiteral("N3"));
    // Disabled and without a hint, so it only informs.
    b.entry(language, QStringLiteral("Language_note"), Text::tr("Takes effect at the next start"),
            QString(), Disabled);

    // Standard keys that none of the menu's letters use.
    menu.action(QStringLiteral("Exit1"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Keys are set after the building, by looking the entries up by their names, because entry()
    // takes no shortcut.
    menu.action(QStringLiteral("Start"))->setShortcut(Qt::Key_F5);
    menu.action(QStringLiteral("SaveOscillogramm1"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    menu.action(QStringLiteral("LoadOscillogram1"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));

    b.entry(bar, QStringLiteral("About"), Text::tr("A&bout"), Text::tr("О программе"));
    return menu;
}

void ShowComingNotesOn(QMenuBar* bar) {
    // The filter is parented to the bar, so it is deleted together with it.
    bar->installEventFilter(new ComingNotes(bar));
}

void StyleMenuBar(QMenuBar* bar, QAction* defaultAction) {
    // QWidget::setStyle does not take ownership, so the style is parented to the bar and is freed
    // together with it.
    auto* style = new MenuBarStyle(defaultAction);
    style->setParent(bar);
    bar->setStyle(style);
}
