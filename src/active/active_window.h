#pragma once

#include "active/active_control.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The active tests window of the engine unit: the manual tests built from the tests
// the unit offers, the power balance and self-learning controls. It docks at the main
// window's right edge and follows it. It only shows and forwards: the runs, their
// state and every rule about what is sent live in ActiveTestRunner, which it reaches
// through an ActiveTestsControl (on the link thread, in the program).
class TActiveTest_ECU : public QWidget {
    Q_OBJECT
public:
    // mainWindow: the window this one docks beside (and its parent).
    TActiveTest_ECU(ActiveTestsControl& tests, QWidget* mainWindow);
    ~TActiveTest_ECU() override;

    // Places the window and builds the controls of the offered tests (once each).
    void FormShow();
    // Left at the main window's right edge, top at its top.
    void dock();

    // The control of row r of the active test table, once built.
    QSpinBox* spinEdit(int row) const;
    QCheckBox* checkBox(int row) const;
    QLabel* spinLabel(int row) const;

    QGroupBox* cxGroupBox_Active = nullptr;
    QGroupBox* cxGroupBox_Spin = nullptr;
    QGroupBox* cxGroupBox_Reg = nullptr;
    QPushButton* BTN_Manual_Reg = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QGroupBox* cxGroupBox_Balance = nullptr;
    QPushButton* BTN_Auto_BL = nullptr;
    QGroupBox* cxGroupBox1 = nullptr;
    QRadioButton* Cyl_4 = nullptr;
    QRadioButton* Cyl_6 = nullptr;
    QLineEdit* cxTimeEdit2 = nullptr;
    QCheckBox* All_OFFchk = nullptr;
    std::array<QCheckBox*, 7> CylinderBox{}; // 1..6, built when the balance is offered
    QGroupBox* cxGroupBox_SL = nullptr;
    QPushButton* BTN_Self_Learning = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* cxTimeEdit1 = nullptr;

    static constexpr int ClientWidth = 265;
    static constexpr int ClientHeight = 415;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFixed();
    void buildCylinderBoxes();
    void refresh();
    void refreshTimes();
    void refreshTimes(const ActiveState& state);
    void refreshRow(const ActiveState& state, int row);

    ActiveTestsControl& m_tests;
    QPointer<QWidget> m_main;
    std::array<QSpinBox*, 6> m_spins{};    // rows 1..5
    std::array<QLabel*, 6> m_spinLabels{}; // rows 1..5
    std::array<QCheckBox*, 14> m_checks{}; // rows 6..13
    bool m_selfLearningRan = false;
};
