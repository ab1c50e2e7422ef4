/*
 * Saves two menu check marks and sets them when an oscillogram window shows, then restores them on
 * close, keeping the saved pair in two globals shared by every window.
 */
#include "oscillo/oscillogram_menu.h"

#include "link/menu_state.h"

namespace OscilloMenu {

bool SavedCollect = false;
bool SavedIndicate = false;

void FormShow(MenuState& menu) {
    SavedIndicate = menu.isOn(MenuState::Show_i);
    menu.set(MenuState::Show_i, false);
    SavedCollect = menu.isOn(MenuState::Collect_oscillo);
    menu.set(MenuState::Collect_oscillo, true);
}

// Show_oscillogram is switched off, not restored.
void FormClose(MenuState& menu) {
    menu.set(MenuState::Show_oscillogram, false);
    menu.set(MenuState::Collect_oscillo, SavedCollect);
    menu.set(MenuState::Show_i, SavedIndicate);
}

} // namespace OscilloMenu
