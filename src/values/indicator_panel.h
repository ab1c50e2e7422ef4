#pragma once

#include "protocol/commands.h"
#include "values/live_values.h"
#include "values/panel_layout.h"
#include "values/sensor_dialog.h"

#include <QGroupBox>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QWidget;
class LampCaption;
class TjsCoolGauge;
class ThhALed;

// The live-values panel of the main window: per unit a module box of bar gauges and a
// registers box of lamps, laid out as the session's rebuild says, showing the values it
// publishes; and the unit's sensor selection dialog. Controls are made on a register's
// first display and afterwards only moved, shown and hidden. It reads nothing of the link:
// what it shows comes in as PanelLayout, SensorList and LiveValues snapshots.
class IndicatorPanel {
public:
    // client: the main window's client area (its window() is the main window).
    explicit IndicatorPanel(QWidget* client);
    ~IndicatorPanel();
    IndicatorPanel(const IndicatorPanel&) = delete;
    IndicatorPanel& operator=(const IndicatorPanel&) = delete;

    // Start-up's window creation for a unit: its boxes and its sensor dialog, once.
    void createModuleWindows(int module);
    QGroupBox* ModuleBox(int module) const;
    QGroupBox* RegistersBox(int module) const;
    TSelectSensorDlg* SensorDialog(int module) const;

    // The active tests window, kept beside the main window while visible; may be null.
    void setActiveTestsWindow(QWidget* window) { m_activeTests = window; }

    // The rebuild of a unit's panel (Show_Indicators): the selected rows get their gauge
    // or lamp, in row order; the others are hidden.
    void Show_Indicators(const PanelLayout& layout);
    // The main window takes the unit's height and is centred (Set_SizePos).
    void Set_SizePos(int module);
    // The height the unit's panel takes in the main window after its last rebuild; 0
    // before the first.
    int clientHeight(int module) const;
    // A unit's selection list, as the session keeps it.
    void setSensorList(const SensorList& list);
    // Shows a frame's values: each gauge its reading, each lamp its state.
    void showValues(const LiveValues::Snapshot& values);

    // "&Select sensors to view": the dialog of `module`; when the user changed the marks,
    // `apply` gets them (one per list item) to hand to the session.
    void Select_sensorsClick(int module, const std::function<void(int, std::vector<bool>)>& apply);

    // Where the next gauge and lamp would go after the last rebuild.
    int nextGaugeTop() const { return m_nextGaugeTop; }
    int nextLampTop() const { return m_nextLampTop; }
    // The controls of a row, once made (tests, screenshots).
    TjsCoolGauge* gauge(int row) const;
    ThhALed* lamp(int row) const;
    LampCaption* caption(int row) const;

    // Layout of the panel, in pixels.
    static constexpr int GaugeLeft = 7;
    static constexpr int GaugeWidth = 220;
    static constexpr int GaugeHeight = 14;
    static constexpr int GaugeStep = GaugeHeight + 3;
    static constexpr int FirstTop = 16;
    static constexpr int LampLeft = 4;
    static constexpr int CaptionLeft = LampLeft + 22;
    static constexpr int LampStep = 16 + 4;
    static constexpr int LampSize = 18;

private:
    static bool validModule(int module) { return module >= ModuleEcu && module < ModuleSlots; }
    static bool validRow(int row) { return row >= 1 && row <= RegisterCount; }
    void showGauge(int row, QGroupBox* box, int top);
    void showLamp(int row, QGroupBox* box, int top);
    void hideControls(int row);

    QPointer<QWidget> m_client;
    std::array<QPointer<QGroupBox>, ModuleSlots> m_moduleBoxes{};
    std::array<QPointer<QGroupBox>, ModuleSlots> m_registersBoxes{};
    std::array<QPointer<TSelectSensorDlg>, ModuleSlots> m_dialogs{};
    std::array<int, ModuleSlots> m_clientHeights{};
    std::array<QPointer<TjsCoolGauge>, RegisterCount + 1> m_gauges{};
    std::array<QPointer<ThhALed>, RegisterCount + 1> m_lamps{};
    std::array<QPointer<LampCaption>, RegisterCount + 1> m_captions{};
    QPointer<QWidget> m_activeTests;
    int m_nextGaugeTop = FirstTop;
    int m_nextLampTop = FirstTop;
};
