#include "protocol/screen_locale.h"

#include <atomic>

namespace {

// Read from the link thread too (the measurement note, the status figures are made
// there and on the user interface's thread); set once before any window exists.
std::atomic<bool> g_chosen{false};

} // namespace

QLocale ScreenLocale() {
    return g_chosen.load(std::memory_order_acquire) ? QLocale() : QLocale::c();
}

void SetScreenLocale(const QLocale& locale) {
    QLocale shown(locale);
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(shown);
    g_chosen.store(true, std::memory_order_release);
}

void ResetScreenLocale() {
    g_chosen.store(false, std::memory_order_release);
    QLocale::setDefault(QLocale::system());
}
