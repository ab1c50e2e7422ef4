/*
 * Builds and updates the live-values panel: per unit a module box of bar gauges, a registers box
 * of lamps with captions, and a sensor dialog. Show_Indicators walks a PanelLayout's rows,
 * stacking selected gauges and lamps through showGauge and showLamp and hiding the rest, then
 * sizes both boxes and calls Set_SizePos. Widgets sit in QPointer arrays indexed by module or row,
 * so a deleted one reads as null and is made again on its next display. showValues copies
 * LiveValues snapshots in, and setSensorList and Select_sensorsClick carry selection marks between
 * the session and the dialog.
 */
#include "values/indicator_panel.h"

#include "protocol/registers.h"
#include "values/bar_gauge.h"
#include "values/lamp.h"
#include "values/lamp_caption.h"
#include "values/module_boxes.h"

#include <QLayout>
#include <QScreen>

namespace {

// Keeps the low 24 bits, so any byte above red, green and blue is dropped: 0x12FF0000 becomes
// 0xFF0000, pure red.
QColor rgb(std::uint32_t colour) {
    return QColor::fromRgb(colour & 0xFFFFFF);
}

} // namespace

IndicatorPanel::IndicatorPanel(QWidget* client) : m_client(client) {}

IndicatorPanel::~IndicatorPanel() = default;

// Repeat calls make nothing new: the boxes and the dialog are each made only while their pointer
// is null. The dialog's parent is the main window, or none when there is no client.
void IndicatorPanel::createModuleWindows(int module) {
    if (!validModule(module))
        return;
    if (!m_moduleBoxes[module]) {
        const ModuleBoxes boxes = CreateModuleBoxes(module, m_client);
        m_moduleBoxes[module] = boxes.ModuleBox;
        m_registersBoxes[module] = boxes.RegistersBox;
    }
    if (!m_dialogs[module])
        m_dialogs[module] =
            new TSelectSensorDlg(Module(module).ShortName, m_client ? m_client->window() : nullptr);
}

QGroupBox* IndicatorPanel::ModuleBox(int module) const {
    return validModule(module) ? m_moduleBoxes[module].data() : nullptr;
}

QGroupBox* IndicatorPanel::RegistersBox(int module) const {
    return validModule(module) ? m_registersBoxes[module].data() : nullptr;
}

TSelectSensorDlg* IndicatorPanel::SensorDialog(int module) const {
    return validModule(module) ? m_dialogs[module].data() : nullptr;
}

TjsCoolGauge* IndicatorPanel::gauge(int row) const {
    return validRow(row) ? m_gauges[row].data() : nullptr;
}

ThhALed* IndicatorPanel::lamp(int row) const {
    return validRow(row) ? m_lamps[row].data() : nullptr;
}

LampCaption* IndicatorPanel::caption(int row) const {
    return validRow(row) ? m_captions[row].data() : nullptr;
}

int IndicatorPanel::clientHeight(int module) const {
    return validModule(module) ? m_clientHeights[module] : 0;
}

void IndicatorPanel::showGauge(int row, QGroupBox* box, int top) {
    const TMopaProtocol& r = RegisterTable[row];
    if (!m_gauges[row]) {
        auto* gauge = new TjsCoolGauge(box);
        gauge->setObjectName(QStringLiteral("Gauge%1").arg(row));
        // Black on the system's window colour: the look's Text on its Base, so
        // that a dark look turns them round.
        gauge->setColors(rgb(r.Color1), rgb(r.Color2));
        gauge->setRange(r.Min, r.Max);
        gauge->setCaptionFormat(RegisterText(r.Display));
        gauge->setToolTip(RegisterText(r.Hint));
        m_gauges[row] = gauge;
    }
    // Placed on every call, since the top depends on the selected gauges before it: the third
    // gauge lands at 16 + 2 × 17 = 50.
    m_gauges[row]->setGeometry(GaugeLeft, top, GaugeWidth, GaugeHeight);
    m_gauges[row]->show();
}

void IndicatorPanel::showLamp(int row, QGroupBox* box, int top) {
    const TMopaProtocol& r = RegisterTable[row];
    if (!m_lamps[row]) {
        auto* lamp = new ThhALed(box);
        lamp->setObjectName(QStringLiteral("Lamp%1").arg(row));
        lamp->setColors(QColor(0x00, 0xFF, 0x00), QColor(0x00, 0x80, 0x00));
        lamp->setOn(false);
        lamp->setToolTip(RegisterText(r.Hint));
        m_lamps[row] = lamp;
    }
    if (!m_captions[row]) {
        auto* caption = new LampCaption(RegisterText(r.Display), box);
        caption->setObjectName(QStringLiteral("Caption%1").arg(row));
        m_captions[row] = caption;
    }
    m_lamps[row]->setGeometry(LampLeft, top, LampSize, LampSize);
    m_lamps[row]->show();
    // Fills the box from x 26 to 4 pixels short of its right edge: a box 180 wide gives 150, and
    // qMax keeps boxes under 30 wide at 0.
    const int width = qMax(0, box->width() - CaptionLeft - 4);
    m_captions[row]->setGeometry(CaptionLeft, top, width, LampSize);
    m_captions[row]->show();
}

void IndicatorPanel::hideControls(int row) {
    if (m_gauges[row])
        m_gauges[row]->hide();
    if (m_lamps[row])
        m_lamps[row]->hide();
    if (m_captions[row])
        m_captions[row]->hide();
}

void IndicatorPanel::Show_Indicators(const PanelLayout& layout) {
    const int module = layout.module;
    if (!validModule(module))
        return;
    createModuleWindows(module);
    QGroupBox* moduleBox = m_moduleBoxes[module];
    QGroupBox* registersBox = m_registersBoxes[module];

    int gaugeTop = FirstTop;
    int lampTop = FirstTop;
    // Gauges and lamps keep separate tops from 16, and a selected row advances only its own kind's
    // top. A selected row with no box for its kind is neither shown nor hidden.
    for (const PanelLayout::Row& entry : layout.rows) {
        const int row = entry.row;
        if (!validRow(row))
            continue;
        const TMopaProtocol& r = RegisterTable[row];
        if (!entry.selected) {
            hideControls(row);
        } else if (r.Kind == RegisterKind::Gauge && moduleBox) {
            showGauge(row, moduleBox, gaugeTop);
            gaugeTop += GaugeStep;
        } else if (r.Kind == RegisterKind::Lamp && registersBox) {
            showLamp(row, registersBox, lampTop);
            lampTop += LampStep;
        }
    }

    m_nextGaugeTop = gaugeTop;
    m_nextLampTop = lampTop;
    // With three gauges and two lamps, gaugeTop is 67 and lampTop 56, so the module box is 70 high
    // and the registers box 62. With no selected rows both tops stay 16, the lamp branch wins the
    // tie and the module box is 34.
    const int moduleHeight = gaugeTop > lampTop ? gaugeTop + 3 : lampTop + 18;
    if (registersBox)
        registersBox->resize(registersBox->width(), lampTop + 6);
    if (moduleBox)
        moduleBox->resize(moduleBox->width(), moduleHeight);
    m_clientHeights[module] = moduleHeight + 6;
    Set_SizePos(module);
}

void IndicatorPanel::Set_SizePos(int module) {
    if (!m_client || !validModule(module))
        return;
    QWidget* main = m_client->window();
    // Whatever the window has around its client area (the menu bar) stays.
    if (main != m_client && main->layout())
        main->layout()->activate();
    // The visible part of the client area: the viewport when it sits in a scroll
    // area (which scrolls only when the screen is too small for the panel).
    QWidget* shown = m_client;
    if (auto* parent = m_client->parentWidget(); parent && parent != main)
        shown = parent;
    // The window keeps what surrounds the visible area: a window 400 high around a 370-high
    // viewport leaves 30, so a client height of 76 makes it 106.
    const int around = main == m_client ? 0 : main->height() - shown->height();
    main->resize(main->width(), m_clientHeights[module] + qMax(0, around));

    // Centres the frame, title bar included, in the screen's free area: a 420 × 140 frame on 1920
    // × 1040 at the origin goes to (750, 450).
    if (QScreen* screen = main->screen()) {
        const QRect desk = screen->availableGeometry();
        const QSize frame = main->frameGeometry().size();
        main->move(desk.x() + (desk.width() - frame.width()) / 2,
                   desk.y() + (desk.height() - frame.height()) / 2);
    }
    if (m_activeTests && m_activeTests->isVisible()) {
        const QRect frame = main->frameGeometry();
        m_activeTests->move(frame.x() + frame.width(), frame.y());
    }
}

void IndicatorPanel::setSensorList(const SensorList& list) {
    createModuleWindows(list.module);
    TSelectSensorDlg* dlg = SensorDialog(list.module);
    if (!dlg || dlg->isVisible())
        return; // the user is choosing: the list they see stays as it is
    dlg->clearItems();
    // A name beyond the end of checked keeps the checked mark that addItem gives it.
    for (qsizetype i = 0; i < list.names.size(); ++i) {
        dlg->addItem(list.names[i]);
        if (std::size_t(i) < list.checked.size())
            dlg->setChecked(int(i), list.checked[std::size_t(i)]);
    }
}

void IndicatorPanel::showValues(const LiveValues::Snapshot& values) {
    // A gauge stays as it was until the snapshot has a reading for its row; every existing lamp
    // takes its state.
    for (int row = 1; row <= RegisterCount; ++row) {
        if (m_gauges[row] && values.hasReading[row])
            m_gauges[row]->setReading(values.reading[row]);
        if (m_lamps[row])
            m_lamps[row]->setOn(values.lampOn[row]);
    }
}

void IndicatorPanel::Select_sensorsClick(int module,
                                         const std::function<void(int, std::vector<bool>)>& apply) {
    TSelectSensorDlg* dlg = SensorDialog(module);
    if (!dlg)
        return;
    // Changed is raised by OK and by the user's clicks, so leaving by the close box after clicking
    // still applies the marks. apply gets one flag per dialog item, in list order.
    dlg->exec();
    if (!dlg->Changed)
        return;
    dlg->Changed = false;
    std::vector<bool> checked(std::size_t(dlg->count()));
    for (int i = 0; i < dlg->count(); ++i)
        checked[std::size_t(i)] = dlg->isChecked(i);
    if (apply)
        apply(module, std::move(checked));
}
