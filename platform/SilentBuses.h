#pragma once

// The D-Bus session bus and the accessibility (AT-SPI) bus, asked once at
// start-up whether they answer. Qt waits on both without a bound: its
// accessibility bridge, its platform theme and its global menu connect to
// the session bus, and the bridge to the accessibility bus, from the
// window's first accessible name on, and a bus whose socket takes a
// connection but never answers holds the program before its window shows,
// for ever. A bus that has not answered within the wait is left out,
// saying so on standard error, and the program goes on without it:
// without a screen reader, the desktop's global menu or its settings.
#include <QString>

#include <chrono>

// How long each bus may take to answer before it is left out: a bus at
// work answers within milliseconds, and a player waits no longer than this
// for the window.
inline constexpr std::chrono::milliseconds SilentBusWait{2000};

// The session bus alone, before the QApplication is made: from Qt 6.8 on,
// Qt's platform services (QGenericUnixServices) connect to it while the
// xcb platform starts. At most `wait`.
void LeaveOutSilentSessionBus(std::chrono::milliseconds wait);

// Keeps GTK 3's own accessibility bridge off the accessibility bus, before
// the QApplication is made: Qt's GTK 3 platform theme
// (QT_QPA_PLATFORMTHEME=gtk3, Qt 6.4 on) starts GTK as it loads, and GTK
// its bridge, which puts a second application of this process on the bus,
// empty, that a screen reader lists beside the program's. The program's
// windows are Qt's, told by Qt's own bridge.
void KeepGtkOffTheAccessibilityBus();

// Both buses, before anything else of Qt reaches for them: once the
// QApplication exists, before any widget (TApplication::Initialize). A
// session bus left out already is not asked again. Each bus costs at most
// `wait`.
void LeaveOutSilentBuses(std::chrono::milliseconds wait);

// Whether a D-Bus server at the address takes a connection and then leaves
// the authentication or the bus's Hello unanswered for the whole wait. A
// server that refuses or ends the connection is not silent: Qt hears that
// at once. Only an address list that starts with a Unix socket (by path or
// abstract name) is asked; Qt is left to the others (tcp:, autolaunch:, …).
bool BusIsSilent(const QString& address, std::chrono::milliseconds wait);
