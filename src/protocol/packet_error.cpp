/*
 * Holds the 23 numbered messages of EMopa. QT_TRANSLATE_NOOP only marks each literal for the
 * translation tools under the context EMopa, so the array keeps the untranslated text.
 * ErrorMessage returns that text, while the text EMopa carries is translated at construction
 * through messageFor.
 */
#include "protocol/packet_error.h"

#include <QCoreApplication>

#include <array>

namespace {

constexpr int MessageCount = 23;

// As the program has always written them; the exceptions carry them translated.
const std::array<const char*, MessageCount + 1> ErrorMessages{
    "",
    QT_TRANSLATE_NOOP("EMopa", "Unable to open com port"),
    QT_TRANSLATE_NOOP("EMopa", "WriteFile function failed"),
    QT_TRANSLATE_NOOP("EMopa", "ReadFile function failed"),
    QT_TRANSLATE_NOOP("EMopa", "Invalid Async parameter"),
    QT_TRANSLATE_NOOP("EMopa", "PurgeComm function failed"),
    QT_TRANSLATE_NOOP("EMopa", "Unable to get async status"),
    QT_TRANSLATE_NOOP("EMopa", "SetCommState function failed"),
    QT_TRANSLATE_NOOP("EMopa", "SetCommTimeouts failed"),
    QT_TRANSLATE_NOOP("EMopa", "SetupComm function failed"),
    QT_TRANSLATE_NOOP("EMopa", "ClearCommError function failed"),
    QT_TRANSLATE_NOOP("EMopa", "GetCommModemStatus function failed"),
    QT_TRANSLATE_NOOP("EMopa", "EscapeCommFunction function failed"),
    QT_TRANSLATE_NOOP("EMopa", "TransmitCommChar function failed"),
    QT_TRANSLATE_NOOP("EMopa", "Cannot set property while connected"),
    QT_TRANSLATE_NOOP("EMopa", "EnumPorts function failed"),
    QT_TRANSLATE_NOOP("EMopa", "Failed to store settings"),
    QT_TRANSLATE_NOOP("EMopa", "Failed to load settings"),
    QT_TRANSLATE_NOOP("EMopa", "Link (un)registration failed"),
    QT_TRANSLATE_NOOP("EMopa", "Cannot change led state if ComPort is selected"),
    QT_TRANSLATE_NOOP("EMopa", "Cannot wait for event if event thread is created"),
    QT_TRANSLATE_NOOP("EMopa", "WaitForEvent method failed"),
    QT_TRANSLATE_NOOP("EMopa", "A component is linked to OnRxBuf event"),
    QT_TRANSLATE_NOOP("EMopa", "Registry error"),
};

// The message the error report shows: in the interface's language.
std::string messageFor(int number) {
    // Row 0 is empty and numbers past 23 have no row, so both fall to the generic text below.
    if (number >= 1 && number <= MessageCount) {
        return QCoreApplication::translate("EMopa", ErrorMessages[static_cast<std::size_t>(number)])
            .toStdString();
    }
    // Example: EMopa(99) carries the translated form of "Error 99", while ErrorMessage(99) returns
    // an empty string.
    return QCoreApplication::translate("EMopa", "Error %1").arg(number).toStdString();
}

} // namespace

QString ErrorMessage(int number) {
    if (number < 1 || number > MessageCount) {
        return {};
    }
    return QString::fromLatin1(ErrorMessages[static_cast<std::size_t>(number)]);
}

// The base class's message is computed before ErrorNumber is set, so messageFor works from the
// argument alone.
EMopa::EMopa(int number) : std::runtime_error(messageFor(number)), ErrorNumber(number) {}
