// Starts a program, waits until it maps its first top-level window on the X
// display (a window whose _NET_WM_PID is the program's: other clients may
// share the display) and then until the program draws into that window,
// and prints
// both times from the start, in milliseconds, and the program's peak
// resident memory (VmHWM) a moment later, in kilobytes. Then ends the
// program. Gives up, ending the program, when either wait passes its limit.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto WaitLimit = std::chrono::seconds(10);

long PeakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

pid_t WindowPid(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (format == 32 && count == 1)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

bool ChildAlive(pid_t child) { return waitpid(child, nullptr, WNOHANG) == 0; }

// The next X event before `deadline`, or none once it passes or the child
// has ended.
std::optional<XEvent> NextEvent(Display* display, pid_t child, Clock::time_point deadline)
{
    const int fd = ConnectionNumber(display);
    while (!XPending(display)) {
        if (Clock::now() >= deadline || !ChildAlive(child))
            return std::nullopt;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval slice{0, 50'000};
        select(fd + 1, &readable, nullptr, nullptr, &slice);
    }
    XEvent event;
    XNextEvent(display, &event);
    return event;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int Fail(pid_t child, const char* what)
{
    std::fprintf(stderr, "%s within %lld s\n", what, static_cast<long long>(WaitLimit.count()));
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [args...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    // A window can go before its damage object is made or its pid is read.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }

    Window mapped = 0;
    while (!mapped) {
        const auto event = NextEvent(display, child, start + WaitLimit);
        if (!event)
            return Fail(child, "no window mapped");
        // Watched from its creation, a window reports the program's drawing
        // only: one made later would report its whole area at once.
        if (event->type == CreateNotify)
            XDamageCreate(display, event->xcreatewindow.window, XDamageReportNonEmpty);
        if (event->type == MapNotify && !event->xmap.override_redirect &&
            WindowPid(display, event->xmap.window) == child)
            mapped = event->xmap.window;
    }
    const double mapMs = MsSince(start);

    const auto mappedAt = Clock::now();
    for (;;) {
        const auto event = NextEvent(display, child, mappedAt + WaitLimit);
        if (!event)
            return Fail(child, "nothing painted");
        if (event->type == damageEvent + XDamageNotify &&
            reinterpret_cast<const XDamageNotifyEvent&>(*event).drawable == mapped)
            break;
    }
    const double paintMs = MsSince(start);

    // Let the settling after the first paint count towards the peak.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long kb = PeakResidentKb(child);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    std::printf("%.1f %.1f %ld\n", mapMs, paintMs, kb);
    XCloseDisplay(display);
    return 0;
}
