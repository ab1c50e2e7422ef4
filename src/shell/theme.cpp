/*
 * Keeps the two looks' palettes as tables of role colours, one colour for the active and inactive
 * groups and one for disabled. ApplyLook() stores the look, sets it as the application and tooltip
 * palette, and repaints every widget role registered through KeepDesigned(), whose process-wide
 * list holds one entry per widget and role. DesignedColour() passes a colour through in the
 * classic look and otherwise maps it to its dark counterpart as surface or ink.
 */
#include "shell/theme.h"

#include "protocol/look_colours.h"

#include <QApplication>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// One palette role: its 0xRRGGBB colour when enabled and its colour when disabled.
struct Role {
    QPalette::ColorRole role;
    std::uint32_t active;
    std::uint32_t disabled;
};

// Classic: the light desktop colours the windows were designed on.
const Role ClassicRoles[] = {
    {QPalette::Window, 0xF0F0F0, 0xF0F0F0},
    {QPalette::WindowText, 0x000000, 0x787878},
    {QPalette::Base, 0xFFFFFF, 0xF0F0F0},
    {QPalette::AlternateBase, 0xF5F5F5, 0xF5F5F5},
    {QPalette::ToolTipBase, 0xFFFFDC, 0xFFFFDC},
    {QPalette::ToolTipText, 0x000000, 0x000000},
    {QPalette::PlaceholderText, 0x808080, 0xA0A0A0},
    {QPalette::Text, 0x000000, 0x787878},
    {QPalette::Button, 0xF0F0F0, 0xF0F0F0},
    {QPalette::ButtonText, 0x000000, 0x787878},
    {QPalette::BrightText, 0xFFFFFF, 0xFFFFFF},
    {QPalette::Light, 0xFFFFFF, 0xFFFFFF},
    {QPalette::Midlight, 0xE3E3E3, 0xE3E3E3},
    {QPalette::Mid, 0xA0A0A0, 0xA0A0A0},
    {QPalette::Dark, 0x808080, 0x808080},
    {QPalette::Shadow, 0x696969, 0x696969},
    {QPalette::Highlight, 0x0A64C8, 0xC0C0C0},
    {QPalette::HighlightedText, 0xFFFFFF, 0x787878},
    {QPalette::Link, 0x0000FF, 0x787878},
    {QPalette::LinkVisited, 0x800080, 0x787878},
};

// Dark: slate surfaces, light text, the same blue accent.
const Role DarkRoles[] = {
    {QPalette::Window, 0x2B3038, 0x2B3038},
    {QPalette::WindowText, 0xE6EAF0, 0x7C8490},
    {QPalette::Base, 0x1C2026, 0x2B3038},
    {QPalette::AlternateBase, 0x252A31, 0x252A31},
    {QPalette::ToolTipBase, 0x363C46, 0x363C46},
    {QPalette::ToolTipText, 0xE6EAF0, 0xE6EAF0},
    {QPalette::PlaceholderText, 0x8A929E, 0x6A727E},
    {QPalette::Text, 0xE6EAF0, 0x7C8490},
    {QPalette::Button, 0x363C46, 0x30353D},
    {QPalette::ButtonText, 0xE6EAF0, 0x7C8490},
    {QPalette::BrightText, 0xFF7B72, 0xFF7B72},
    {QPalette::Light, 0x4C5460, 0x4C5460},
    {QPalette::Midlight, 0x40474F, 0x40474F},
    {QPalette::Mid, 0x5C6470, 0x4A515C},
    {QPalette::Dark, 0x15181D, 0x15181D},
    {QPalette::Shadow, 0x0C0E11, 0x0C0E11},
    {QPalette::Highlight, 0x3D7BD9, 0x4A515C},
    {QPalette::HighlightedText, 0xFFFFFF, 0x9098A4},
    {QPalette::Link, 0x9EC2FF, 0x7C8490},
    {QPalette::LinkVisited, 0xDDA6F2, 0x7C8490},
};

QColor rgb(std::uint32_t value) {
    // Only the low 24 bits, 0xRRGGBB, are used.
    return QColor::fromRgb(value & 0xFFFFFF);
}

// A registered widget role; the QPointer turns null once the widget is destroyed, which is how
// ApplyLook() finds dead entries.
struct Kept {
    QPointer<QWidget> widget;
    QPalette::ColorRole role;
    std::uint32_t rgb;
    Designed use;
};

Look& current() {
    // The look is Classic until ApplyLook() first runs.
    static Look look = Look::Classic;
    return look;
}

std::vector<Kept>& kept() {
    static std::vector<Kept> list;
    return list;
}

void paint(const Kept& k) {
    // Only the one role changes; other roles set on the widget stay. Callers pass entries with a
    // live widget: ApplyLook() erases dead ones first and KeepDesigned() refuses null.
    QPalette pal = k.widget->palette();
    pal.setColor(k.role, DesignedColour(current(), k.rgb, k.use));
    k.widget->setPalette(pal);
}

} // namespace

QPalette LookPalette(Look look) {
    QPalette pal;
    const auto fill = [&pal](const auto& roles) {
        for (const Role& r : roles) {
            pal.setColor(QPalette::Active, r.role, rgb(r.active));
            // Inactive takes the active colour, so a window looks the same with or without focus.
            pal.setColor(QPalette::Inactive, r.role, rgb(r.active));
            pal.setColor(QPalette::Disabled, r.role, rgb(r.disabled));
        }
    };
    // Any look but Dark gets the classic table.
    if (look == Look::Dark)
        fill(DarkRoles);
    else
        fill(ClassicRoles);
    return pal;
}

QColor LookSky(Look look) {
    return rgb(look == Look::Dark ? look::DarkSky : look::SkyBlue);
}

QColor DesignedColour(Look look, std::uint32_t value, Designed use) {
    if (look == Look::Classic)
        return rgb(value);
    if (use == Designed::Ink)
        return rgb(look::inkOnDark(value));
    return rgb(look::surfaceOnDark(value));
}

void ApplyLook(Look look) {
    current() = look;
    const QPalette pal = LookPalette(look);
    QApplication::setPalette(pal);
    QToolTip::setPalette(pal);
    auto& list = kept();
    std::erase_if(list, [](const Kept& k) { return k.widget.isNull(); });
    for (const Kept& k : list)
        paint(k);
}

Look CurrentLook() {
    return current();
}

void KeepDesigned(QWidget* w, QPalette::ColorRole role, std::uint32_t value, Designed use) {
    if (!w)
        return;
    auto& list = kept();
    // A second call for the same widget and role replaces the colour and use instead of adding an
    // entry.
    auto it = std::find_if(list.begin(), list.end(),
                           [w, role](const Kept& k) { return k.widget == w && k.role == role; });
    if (it == list.end())
        it = list.insert(list.end(), Kept{w, role, value, use});
    else
        *it = Kept{w, role, value, use};
    // Painted at once with the current look, so a widget registered after ApplyLook() is right
    // without waiting for the next call.
    paint(*it);
}
