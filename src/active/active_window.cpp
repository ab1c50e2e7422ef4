/*
 * Builds and drives the engine unit's active tests window. The fixed parts (groups, buttons,
 * clocks and the engine type radios) are laid out at construction. The manual spin edits, the
 * on/off boxes and the cylinder boxes are created when the window is first shown, and only for the
 * rows the unit offers. Widgets never change the runs themselves: each one sends an ActiveCommand
 * to the control. refresh then repaints everything from a fresh ActiveState when changed arrives,
 * and only the clocks are rewritten when ticked arrives. The window sits against the right edge of
 * the main window and follows it when it moves or resizes.
 */
#include "active/active_window.h"

#include "active/active_requests.h"
#include "protocol/active_tests.h"
#include "protocol/file_text.h"
#include "ui/escape_key.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTime>

using namespace active;

namespace {

const QColor Red(0xFF, 0x00, 0x00);
const QColor Green(0x00, 0x80, 0x00);
const QColor Navy(0x00, 0x00, 0x80);
const QColor Maroon(0x80, 0x00, 0x00);
const QColor Black(0x00, 0x00, 0x00);
const QColor SkyBlue(0xA6, 0xCA, 0xF0);

// The size is set in pixels, like every geometry in the window, rather than in points.
QFont formFont(bool bold = false) {
    QFont f(ZV_NAME(QStringLiteral("MS Sans Serif")));
    f.setPixelSize(11);
    f.setBold(bold);
    return f;
}

// All three text roles are set because labels use WindowText, edits use Text and buttons use
// ButtonText. The helper therefore works for any of the widgets below.
void setTextColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, c);
    w->setPalette(p);
    // A spin edit draws its text in its own line edit.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        if (auto* edit = spin->findChild<QLineEdit*>())
            edit->setPalette(p);
}

// Buttons take focus by Tab only, so a mouse click does not move the keyboard focus onto them.
QPushButton* button(const QString& name, const QString& caption, const QString& hint,
                    const QColor& colour, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setFont(formFont(true));
    b->setFocusPolicy(Qt::TabFocus);
    setTextColour(b, colour);
    return b;
}

QGroupBox* group(const QString& name, const QString& title, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(name);
    g->setFont(formFont(true));
    return g;
}

// The clock is read-only and never takes focus. It reads 00:00:00 until refreshTimes writes to it.
QLineEdit* timeDisplay(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(QStringLiteral("00:00:00"), parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignCenter);
    e->setFont(formFont(true));
    return e;
}

// Rounds up to whole seconds and treats negative times as zero. For example, 1001 ms gives (1001 +
// 999) / 1000 = 2, which shows as "00:00:02", and -50 ms gives "00:00:00". QTime wraps past 24
// hours.
QString timeText(std::int64_t ms) {
    const int seconds = int((std::max<std::int64_t>(0, ms) + 999) / 1000);
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
}

void setCaption(QPushButton* b, const QString& caption, const QColor& colour) {
    b->setText(caption);
    setTextColour(b, colour);
}

} // namespace

// The Qt::Window flag makes this a separate top-level window even though the main window is its
// parent. The closing refresh sets captions and enabled states before the first show. Rows whose
// widgets do not exist yet are passed over by the null checks in refreshRow and refresh.
TActiveTest_ECU::TActiveTest_ECU(ActiveTestsControl& tests, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), m_tests(tests), m_main(mainWindow) {
    setObjectName(QStringLiteral("ActiveTest_ECU"));
    setWindowTitle(tr("Active tests: ECU"));
    setFixedSize(ClientWidth, ClientHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, SkyBlue);
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(formFont());
    buildFixed();
    // Escape goes through close() and therefore through closeEvent, so it ends a run just as the
    // close box does.
    EscapeKey::attach(this, [this] { close(); });
    // The main window is watched so that its moves and resizes reach eventFilter and re-dock this
    // window.
    if (m_main)
        m_main->installEventFilter(this);
    connect(&m_tests, &ActiveTestsControl::changed, this, [this] { refresh(); });
    connect(&m_tests, &ActiveTestsControl::ticked, this, [this] { refreshTimes(); });
    refresh();
}

TActiveTest_ECU::~TActiveTest_ECU() = default;

void TActiveTest_ECU::buildFixed() {
    // The outer group fills the whole client area. Its style sheet draws a maroon border and a red
    // title, and the 7-pixel top margin leaves room for the title line.
    cxGroupBox_Active = new QGroupBox(tr(" Active tests :  ECU "), this);
    cxGroupBox_Active->setObjectName(QStringLiteral("cxGroupBox_Active"));
    cxGroupBox_Active->setGeometry(0, 0, ClientWidth, ClientHeight);
    cxGroupBox_Active->setFont(formFont(true));
    cxGroupBox_Active->setStyleSheet(
        QStringLiteral("QGroupBox#cxGroupBox_Active { border: 1px solid #800000; margin-top: 7px; }"
                       "QGroupBox#cxGroupBox_Active::title { subcontrol-origin: margin; left: 8px; "
                       "color: #FF0000; }"));

    QWidget* area = cxGroupBox_Active;
    cxGroupBox_Spin = group(QStringLiteral("cxGroupBox_Spin"), tr(" Manual Tests "), area);
    cxGroupBox_Spin->setGeometry(4, 16, 257, 234);
    cxGroupBox_Reg = group(QStringLiteral("cxGroupBox_Reg"), tr(" Registers "), cxGroupBox_Spin);
    cxGroupBox_Reg->setGeometry(2, 130, 253, 78);

    BTN_Manual_Reg = button(QStringLiteral("BTN_Manual_Reg"), tr("&Start"), tr("Выполнить"), Red,
                            cxGroupBox_Spin);
    BTN_Manual_Reg->setGeometry(6, 210, 110, 21);
    connect(BTN_Manual_Reg, &QPushButton::clicked, this,
            [this] { m_tests.command(ActiveCommand::Manual); });
    SpeedButton1 = button(QStringLiteral("SpeedButton1"), tr("&Reset"),
                          tr("Вернуть значения по умолчанию"), Navy, cxGroupBox_Spin);
    SpeedButton1->setGeometry(140, 210, 110, 21);
    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { m_tests.command(ActiveCommand::Reset); });

    cxGroupBox_Balance = group(QStringLiteral("cxGroupBox_Balance"), tr(" Power balance "), area);
    cxGroupBox_Balance->setGeometry(4, 252, 257, 116);
    cxGroupBox1 = group(QStringLiteral("cxGroupBox1"), tr(" Engine Type "), cxGroupBox_Balance);
    cxGroupBox1->setGeometry(100, 10, 152, 48);
    Cyl_4 = new QRadioButton(tr("4-cylinders"), cxGroupBox1);
    Cyl_4->setObjectName(QStringLiteral("Cyl_4"));
    Cyl_4->setGeometry(8, 14, 136, 16);
    Cyl_6 = new QRadioButton(tr("6-cylinders"), cxGroupBox1);
    Cyl_6->setObjectName(QStringLiteral("Cyl_6"));
    Cyl_6->setGeometry(8, 30, 136, 16);
    Cyl_6->setChecked(true);
    // Both radios send the same command and read the count from Cyl_6 after the click. Because the
    // two radios are auto-exclusive within cxGroupBox1, clicking Cyl_4 unchecks Cyl_6 and sends 4.
    for (QRadioButton* r : {Cyl_4, Cyl_6}) {
        r->setFont(formFont());
        setTextColour(r, Navy);
        connect(r, &QRadioButton::clicked, this, [this] {
            m_tests.command(ActiveCommand::CylinderCount, Cyl_6->isChecked() ? 6 : 4);
        });
    }
    cxTimeEdit2 = timeDisplay(QStringLiteral("cxTimeEdit2"), cxGroupBox_Balance);
    cxTimeEdit2->setGeometry(100, 62, 80, 21);
    All_OFFchk = new QCheckBox(cxGroupBox_Balance);
    All_OFFchk->setObjectName(QStringLiteral("All_OFFchk"));
    All_OFFchk->setToolTip(tr("Отключить все цилиндры"));
    All_OFFchk->setGeometry(190, 64, 20, 17);
    // clicked is emitted only by the user, not by setChecked, so the refresh setting All_OFFchk
    // never sends an AllOff command back.
    connect(All_OFFchk, &QCheckBox::clicked, this,
            [this](bool on) { m_tests.command(ActiveCommand::AllOff, on ? 1 : 0); });
    BTN_Auto_BL = button(QStringLiteral("BTN_Auto_BL"), tr("Start &Automatic"),
                         tr("Запустить тест в автоматическом режиме"), Red, cxGroupBox_Balance);
    BTN_Auto_BL->setGeometry(100, 88, 152, 24);
    connect(BTN_Auto_BL, &QPushButton::clicked, this,
            [this] { m_tests.command(ActiveCommand::AutoButton); });

    cxGroupBox_SL = group(QStringLiteral("cxGroupBox_SL"), tr("Self Learning"), area);
    cxGroupBox_SL->setGeometry(4, 370, 257, 42);
    setTextColour(cxGroupBox_SL, Red);
    BTN_Self_Learning = button(QStringLiteral("BTN_Self_Learning"), tr("Start Self &Learning"),
                               tr("Выполнить цикл самообучения ECU"), Red, cxGroupBox_SL);
    BTN_Self_Learning->setGeometry(6, 16, 120, 21);
    connect(BTN_Self_Learning, &QPushButton::clicked, this,
            [this] { m_tests.command(ActiveCommand::SelfLearning); });
    Label1 = new QLabel(tr("Time left"), cxGroupBox_SL);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(formFont(true));
    setTextColour(Label1, Navy);
    Label1->setGeometry(130, 19, 58, 15);
    cxTimeEdit1 = timeDisplay(QStringLiteral("cxTimeEdit1"), cxGroupBox_SL);
    cxTimeEdit1->setGeometry(190, 16, 62, 21);
    // The group titles are bold; what they hold keeps the window's font.
    for (QWidget* w : {static_cast<QWidget*>(cxGroupBox1), static_cast<QWidget*>(cxGroupBox_Reg)})
        w->setFont(formFont(true));
}

// The boxes are built once, and a non-null CylinderBox[1] means all six exist. They are spaced 16
// pixels apart: cylinder 3, for example, sits at y = 17 + 16 * 2 = 49.
void TActiveTest_ECU::buildCylinderBoxes() {
    if (CylinderBox[1])
        return;
    for (int c = 1; c <= 6; ++c) {
        auto* box = new QCheckBox(tr("Cylinder-%1").arg(c), cxGroupBox_Balance);
        box->setObjectName(QStringLiteral("CylinderBox%1").arg(c));
        box->setGeometry(6, 17 + 16 * (c - 1), 90, 16);
        box->setFont(formFont());
        setTextColour(box, Navy);
        // Children added to a parent that is already visible are not shown automatically, and this
        // can run after the window is on screen.
        box->show();
        connect(box, &QCheckBox::clicked, this,
                [this, c] { m_tests.command(ActiveCommand::Cylinder, c); });
        CylinderBox[std::size_t(c)] = box;
    }
}

// These accessors return null outside their own range, which lets refreshRow ask about every row
// from 1 to 13. Only the matching kind of widget answers for each row.
QSpinBox* TActiveTest_ECU::spinEdit(int row) const {
    return row >= FirstSpinRow && row <= LastSpinRow ? m_spins[std::size_t(row)] : nullptr;
}

QLabel* TActiveTest_ECU::spinLabel(int row) const {
    return row >= FirstSpinRow && row <= LastSpinRow ? m_spinLabels[std::size_t(row)] : nullptr;
}

QCheckBox* TActiveTest_ECU::checkBox(int row) const {
    return row >= FirstSwitchRow && row <= LastSwitchRow ? m_checks[std::size_t(row)] : nullptr;
}

// Places this window's top-left corner at the main frame's right edge, on the same top line. A
// main frame at x 100 with width 800, for example, puts it at x 900.
void TActiveTest_ECU::dock() {
    if (!m_main)
        return;
    const QRect main = m_main->frameGeometry();
    move(main.left() + main.width(), main.top());
}

// Widgets are created only for offered rows that have none yet. Later shows keep the existing
// widgets and only run refresh, so a row offered afterwards is added where the loop's running
// position puts it.
void TActiveTest_ECU::FormShow() {
    dock();
    const ActiveState state = m_tests.state();

    // Spin rows: one line of 24 pixels per offered row.
    int top = 12;
    // A row that is not offered is skipped without advancing top, so offered rows pack without
    // gaps. If only rows 1 and 3 are offered, row 3 sits at y 36.
    for (int r = FirstSpinRow; r <= LastSpinRow; ++r) {
        const TMopaActive& row = ActiveTable[std::size_t(r)];
        if (!state.offered[std::size_t(r)])
            continue;
        if (!m_spins[std::size_t(r)]) {
            auto* spin = new QSpinBox(cxGroupBox_Spin);
            spin->setObjectName(QStringLiteral("SpinEdit%1").arg(r));
            spin->setGeometry(6, top, 80, 21);
            spin->setToolTip(row.Hint);
            spin->setFont(formFont());
            spin->setRange(row.Min, row.Max);
            spin->setSingleStep(1);
            // The value is set before valueChanged is connected, so filling in the initial value
            // sends no SetValue.
            spin->setValue(state.manualValue[std::size_t(r)]);
            spin->setAccelerated(true);
            setTextColour(spin, Black);
            auto* label = new QLabel(ActiveText(row.Name), cxGroupBox_Spin);
            label->setObjectName(QStringLiteral("SpinLabel%1").arg(r));
            label->setGeometry(94, top + 3, 160, 15);
            label->setFont(formFont(true));
            setTextColour(label, Navy);
            // Every step of the spin sends a SetValue, including accelerated steps while an arrow
            // is held down.
            connect(spin, &QSpinBox::valueChanged, this,
                    [this, r](int v) { m_tests.command(ActiveCommand::SetValue, v, r); });
            spin->show();
            label->show();
            m_spins[std::size_t(r)] = spin;
            m_spinLabels[std::size_t(r)] = label;
        }
        top += 24;
    }

    // On/off rows: two columns of four.
    int left = 0;
    top = 12;
    int count = 0;
    for (int r = FirstSwitchRow; r <= LastSwitchRow; ++r) {
        const TMopaActive& row = ActiveTable[std::size_t(r)];
        if (!state.offered[std::size_t(r)])
            continue;
        // The fifth offered switch row starts the second column at x 126, back at y 12. With all
        // eight rows offered, row 10 is the fifth and heads that column.
        if (++count == 5) {
            left = 126;
            top = 12;
        }
        if (!m_checks[std::size_t(r)]) {
            auto* box = new QCheckBox(ActiveText(row.Name), cxGroupBox_Reg);
            box->setObjectName(QStringLiteral("CheckBox%1").arg(r));
            box->setGeometry(left + 2, top, 124, 16);
            box->setToolTip(row.Hint);
            box->setFont(formFont());
            box->setChecked(state.manualValue[std::size_t(r)] != 0);
            setTextColour(box, Navy);
            connect(box, &QCheckBox::clicked, this, [this, r](bool on) {
                m_tests.command(ActiveCommand::SetChecked, on ? 1 : 0, r);
            });
            box->show();
            m_checks[std::size_t(r)] = box;
        }
        top += 16;
    }

    // Without power balance on offer, CylinderBox stays empty and refresh skips every cylinder
    // slot.
    if (state.offered[RowPowerBalance])
        buildCylinderBoxes();
    refresh();
}

// A row whose setting was changed is drawn red, and any other row navy. The blocker stops setValue
// from emitting valueChanged, which would otherwise send the same value back as a SetValue. The
// check boxes need no blocker because they send only on clicked.
void TActiveTest_ECU::refreshRow(const ActiveState& state, int row) {
    const QColor colour = state.manualChanged[std::size_t(row)] ? Red : Navy;
    const int value = state.manualValue[std::size_t(row)];
    if (QSpinBox* spin = spinEdit(row)) {
        const QSignalBlocker block(spin);
        spin->setValue(value);
        setTextColour(spin, colour);
    }
    if (QCheckBox* box = checkBox(row)) {
        box->setChecked(value != 0);
        setTextColour(box, colour);
    }
}

// Everything is repainted from one snapshot, so the captions, enabled states and clocks all
// describe the same moment.
void TActiveTest_ECU::refresh() {
    const ActiveState state = m_tests.state();
    const RunKind kind = state.running;
    const bool idle = kind == RunKind::None;
    const bool balance = state.offered[RowPowerBalance];
    const bool selfLearning = state.offered[RowSelfLearning];
    for (int r = FirstSpinRow; r <= LastSwitchRow; ++r)
        refreshRow(state, r);

    const bool manual = kind == RunKind::Manual;
    setCaption(BTN_Manual_Reg, manual ? tr("&Stop") : tr("&Start"), manual ? Green : Red);
    // Another kind of test cannot start while one runs.
    BTN_Manual_Reg->setEnabled(idle || manual);

    // Only the start-automatic and all-off roles set a tooltip. The stop roles keep whichever
    // tooltip was set last.
    switch (state.autoRole) {
    case AutoButtonRole::StartAutomatic:
        setCaption(BTN_Auto_BL, tr("Start &Automatic"), Red);
        BTN_Auto_BL->setToolTip(tr("Запустить тест в автоматическом режиме"));
        break;
    case AutoButtonRole::StopAutomatic:
        setCaption(BTN_Auto_BL, tr("&Stop Automatic"), Green);
        break;
    case AutoButtonRole::StopManual:
        setCaption(BTN_Auto_BL, tr("&Stop Manual"), Green);
        break;
    case AutoButtonRole::AllCylindersOff:
        setCaption(BTN_Auto_BL, tr("&All cylinders OFF"), Red);
        BTN_Auto_BL->setToolTip(tr("Отключить все цилиндры"));
        break;
    case AutoButtonRole::StopAllCylindersOff:
        setCaption(BTN_Auto_BL, tr("&Stop cylinders OFF"), Green);
        break;
    }
    // The button stays enabled while any balance kind runs, so that pressing it can stop the run.
    // While another kind of test runs it is disabled.
    const bool balanceRun = kind == RunKind::AutoBalance || kind == RunKind::ManualBalance ||
                            kind == RunKind::AllCylindersOff;
    BTN_Auto_BL->setEnabled(balance && (idle || balanceRun));
    // The engine type and the all-off box can be changed only while nothing runs.
    Cyl_4->setEnabled(balance && idle);
    Cyl_6->setEnabled(balance && idle);
    All_OFFchk->setChecked(state.allOffArmed);
    All_OFFchk->setEnabled(balance && idle);
    const bool six = state.cylinderCount == 6;
    {
        // Both radios are set inside one blocked scope, so no signal fires in between, while one
        // radio has been changed and the other not yet.
        const QSignalBlocker b4(Cyl_4);
        const QSignalBlocker b6(Cyl_6);
        Cyl_6->setChecked(six);
        Cyl_4->setChecked(!six);
    }
    for (int c = 1; c <= 6; ++c) {
        QCheckBox* box = CylinderBox[std::size_t(c)];
        if (!box)
            continue;
        box->setChecked(state.boxChecked[std::size_t(c)]);
        // With four cylinders, boxes 5 and 6 are hidden but keep their checked state.
        box->setVisible(c <= 4 || six);
    }
    // The balance clock is maroon while the valve opens, green in recovery, and red during the cut
    // or when no phase is shown.
    switch (state.shownPhase) {
    case BalancePhase::ValveOpen:
        setTextColour(cxTimeEdit2, Maroon);
        break;
    case BalancePhase::Cut:
    case BalancePhase::None:
        setTextColour(cxTimeEdit2, Red);
        break;
    case BalancePhase::Recovery:
        setTextColour(cxTimeEdit2, Green);
        break;
    }

    const bool learning = kind == RunKind::SelfLearning;
    // The flag latches once any self-learning run has been seen. Its clock then stays green after
    // the run instead of going back to black.
    m_selfLearningRan = m_selfLearningRan || learning;
    setCaption(BTN_Self_Learning, learning ? tr("Stop Self &Learning") : tr("Start Self &Learning"),
               learning ? Green : Red);
    BTN_Self_Learning->setEnabled(selfLearning && (idle || learning));
    setTextColour(cxTimeEdit1, learning ? Red : m_selfLearningRan ? Green : Black);
    refreshTimes(state);
}

void TActiveTest_ECU::refreshTimes() {
    refreshTimes(m_tests.state());
}

// Both clocks are written from the same snapshot, whether refresh passes one in or a tick fetches
// a new one.
void TActiveTest_ECU::refreshTimes(const ActiveState& state) {
    cxTimeEdit1->setText(timeText(state.selfLearningLeftMs));
    cxTimeEdit2->setText(timeText(state.balanceLeftMs));
}

// Only shows requested by the program rebuild the rows. Shows from the window system, such as
// restoring from minimized, are spontaneous and skip FormShow.
void TActiveTest_ECU::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Closing tells the control that the window has gone, which ends any running test. The event is
// accepted, so the window is hidden.
void TActiveTest_ECU::closeEvent(QCloseEvent* event) {
    m_tests.command(ActiveCommand::WindowClosed);
    event->accept(); // hidden, never destroyed
}

// The window re-docks only while it is visible. A hidden window is placed again by FormShow on its
// next show. The event is passed on unchanged and never swallowed.
bool TActiveTest_ECU::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_main && isVisible() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        dock();
    return QWidget::eventFilter(watched, event);
}
