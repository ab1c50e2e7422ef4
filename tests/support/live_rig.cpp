/*
 * Sets up a rig around the live link engine. ScopedConfigHome points XDG_CONFIG_HOME at its
 * temporary directory and puts the earlier value back when destroyed. LiveRig clears the register
 * and active-test runtime tables, passes its own members to the engine as seams, and binds the
 * port to its COM number. startSimulator then starts the unit simulator on that same number.
 */
#include "support/live_rig.h"

#include "protocol/active_tests.h"
#include "protocol/registers.h"
#include "serial/port_names.h"

#include <QFile>

ScopedConfigHome::ScopedConfigHome()
    : m_previous(qgetenv("XDG_CONFIG_HOME")),
      m_hadPrevious(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    // If the temporary directory could not be made, the variable keeps its current value.
    if (m_dir.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
}

ScopedConfigHome::~ScopedConfigHome() {
    // m_hadPrevious tells an unset variable from one set to an empty value, so an empty value
    // comes back as empty rather than removed.
    if (m_hadPrevious)
        qputenv("XDG_CONFIG_HOME", m_previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

LiveRig::LiveRig(int comNumber, const Hooks& hooks) : com(comNumber) {
    ResetRegisterRuntime();
    ResetActiveRuntime();
    LinkEngine::Seams s;
    // A pump given in the hooks replaces the rig's own QtEventPump; the other hooks may stay null.
    s.pump = hooks.pump ? hooks.pump : &pump;
    s.port = &port;
    s.prompts = &prompts;
    s.log = &log;
    s.menu = &menu;
    s.view = hooks.view;
    s.indicators = hooks.indicators;
    s.converters = hooks.converters;
    engine = std::make_unique<LinkEngine>(s);
    port.setPort(com);
}

LiveRig::~LiveRig() {
    // The engine holds pointers to port, pump, prompts, log and menu, and is destroyed before the
    // port is deactivated and the simulator stopped.
    engine.reset();
    if (port.isActive())
        port.setActive(false);
    if (sim)
        sim->stop();
}

bool LiveRig::startSimulator(unitsim::SimConfig config, QString* error) {
    // The caller's com and portsDir are overwritten, so the simulator always serves this rig's COM
    // number.
    config.com = com;
    config.portsDir = ZvConfigDir() + QStringLiteral("/ports");
    sim = std::make_unique<unitsim::UnitSimulator>(config);
    return sim->start(error);
}
