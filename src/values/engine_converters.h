#pragma once

#include "link/link_engine.h"
#include "values/converters.h"

// The engine's Converters seam: every call reads the engine's current frame time,
// register range, over-range switch and log, and tells the engine when a value was
// out of its limits.
class EngineConverters : public Converters {
public:
    explicit EngineConverters(LinkEngine& engine) : m_engine(engine) {}

    void convert(int& row, bool show, bool record) override {
        std::uint8_t overMax = 0;
        ConvertContext ctx;
        ctx.OscTime = m_engine.OscTime();
        ctx.FirstRegister = m_engine.FirstRegister();
        ctx.CollectOverMax = m_engine.menu().isOn(MenuState::Collect_overmax);
        ctx.OverMaxSeen = &overMax;
        ctx.Log = &m_engine.log();
        Convert(row, show, record, ctx);
        if (overMax)
            m_engine.noteOverMax();
    }

private:
    LinkEngine& m_engine;
};
