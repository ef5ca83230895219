/*
 * Speaks just enough of the D-Bus wire protocol over a non-blocking Unix socket to learn whether a
 * bus answers, and points the environment variable of a silent one at an address that fails at
 * once. An address is parsed to a socket name; BusProbe then connects, authenticates, says Hello
 * and can make further calls, all against the one deadline it was built with. Running out of time
 * is remembered apart from other failures, so a refused or broken connection leaves the bus
 * variables alone. The variables have to be set before the library that reads them connects. Off
 * Linux nothing is probed.
 */
#include "platform/SilentBuses.h"

#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

#if defined(Q_OS_LINUX)

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#if MIRVOLA_HAVE_XCB && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// What libdbus, and so Qt, refuses at once, without a socket: the buses
// left out are given it.
constexpr const char* NoBus = "unix:path=/dev/null/none";

// The first address of a D-Bus address list, where it is a Unix socket.
struct UnixSocket {
    // The name with its percent escapes decoded; for an abstract socket, without the leading NUL
    // that Connect puts before it.
    QByteArray name;
    bool abstract = false;
};

// Later entries of the list are not looked at. "unix:path=/run/user/1000/bus,guid=ab;tcp:host=x"
// gives the path "/run/user/1000/bus"; a list that starts with "tcp:" gives nothing, and so does
// an empty string.
std::optional<UnixSocket> FirstUnixSocket(const QString& addresses)
{
    const QString first = addresses.section(u';', 0, 0);
    if (!first.startsWith(QLatin1String("unix:")))
        return std::nullopt;
    const QStringList pairs = first.mid(5).split(u',', Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        // Keys such as guid may stand before or after the one wanted, so the pairs are searched
        // rather than the first one taken.
        const QString key = pair.section(u'=', 0, 0);
        if (key != QLatin1String("path") && key != QLatin1String("abstract"))
            continue;
        // The value is everything after the first "=", so a name that holds another "=" stays
        // whole.
        return UnixSocket{QByteArray::fromPercentEncoding(pair.section(u'=', 1).toUtf8()),
                          key == QLatin1String("abstract")};
    }
    return std::nullopt;
}

// Rounds up to the next multiple: 13 at alignment 8 gives 20 / 8 * 8 = 16, and 16 stays 16.
std::size_t Aligned(std::size_t at, std::size_t alignment)
{
    return (at + alignment - 1) / alignment * alignment;
}

void Pad(std::string& bytes, std::size_t alignment)
{
    bytes.resize(Aligned(bytes.size(), alignment), '\0');
}

// Lowest byte first, whatever the host's own order, to match the 'l' that MethodCall puts at the
// start of the message.
void PutU32(std::string& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xffU));
}

// A method call without arguments, little-endian, that starts no service.
std::string MethodCall(std::uint32_t serial, std::string_view destination, std::string_view path,
                       std::string_view interface, std::string_view member)
{
    std::string fields;
    // Appends one header field: its code, a one-letter signature with its length and NUL, then the
    // text with its length. The length leaves out the closing NUL, which the wire format still
    // wants.
    const auto field = [&fields](char code, char type, std::string_view value) {
        // The fields start 8-aligned in the message, so alignment within
        // them is alignment within it.
        Pad(fields, 8);
        fields += code;
        fields += '\1';
        fields += type;
        fields += '\0';
        Pad(fields, 4);
        PutU32(fields, static_cast<std::uint32_t>(value.size()));
        fields += value;
        fields += '\0';
    };
    field('\1', 'o', path);
    field('\6', 's', destination);
    field('\2', 's', interface);
    field('\3', 's', member);
    constexpr char MethodCallType = 1;
    constexpr char NoAutoStart = 2;
    constexpr char ProtocolVersion = 1;
    std::string message{'l', MethodCallType, NoAutoStart, ProtocolVersion};
    // The body's length: without arguments there is no body.
    PutU32(message, 0);
    PutU32(message, serial);
    // The length of the fields goes in before the last padding, which it must not count. For Hello
    // the fields end at 30, 61, 93 and 110 bytes, each next one starting 8-aligned (32, 64, 96);
    // 110 is written here, and the message of 16 + 110 = 126 bytes is then padded to 128.
    PutU32(message, static_cast<std::uint32_t>(fields.size()));
    message += fields;
    Pad(message, 8);
    return message;
}

// Nothing where fewer than four bytes are left at that place. The loop takes the highest byte
// first, so for little-endian input it reads backwards: 10 01 00 00 gives 0x110.
std::optional<std::uint32_t> ReadU32(std::string_view bytes, std::size_t at, bool bigEndian)
{
    if (at + 4 > bytes.size())
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[bigEndian ? at + i : at + 3 - i]);
    return value;
}

// A reply's or signal's header and body, as far as the probe reads them.
struct Message {
    int type = 0;
    // Stays 0 where the message carries no such field, as a signal does; the probe's own serials
    // start at 1, so 0 matches none of its calls.
    std::uint32_t replySerial = 0;
    std::string body;
    bool bigEndian = false;

    // Counts from the start of the body and reads in the sender's byte order, which need not be
    // the one the probe writes.
    std::optional<std::uint32_t> U32(std::size_t at) const { return ReadU32(body, at, bigEndian); }
};

constexpr int MethodReturnType = 2;
constexpr int ErrorType = 3;

// A connection to a bus whose every step ends by the deadline.
class BusProbe {
public:
    // Unreachable is any failure before the deadline, a refusal included; Silent means that the
    // time ran out; Open means that Hello got its reply.
    enum class State { Unreachable, Silent, Open };

    // The deadline is a point in time, not a wait for each step: a slow connection leaves less for
    // the authentication and for later calls.
    explicit BusProbe(Clock::time_point until)
        : deadline(until)
    {
    }
    // The probe owns its descriptor and closes it when destroyed; a copy would close the same
    // number twice.
    BusProbe(const BusProbe&) = delete;
    BusProbe& operator=(const BusProbe&) = delete;
    ~BusProbe()
    {
        if (socket >= 0)
            ::close(socket);
    }

    // Connects, authenticates as this user and says Hello, as libdbus does
    // before a connection is any use.
    State Open(const UnixSocket& address)
    {
        if (!Connect(address))
            return State::Unreachable;
        // The length is given because the text starts with a NUL byte, which the protocol wants
        // first and which would end a C string at once: one NUL and 14 characters make 15.
        std::string auth("\0AUTH EXTERNAL ", 15);
        // The user id goes as the hex codes of its decimal digits: 1000 becomes "31303030".
        for (const char digit : std::to_string(::getuid())) {
            static constexpr char hex[] = "0123456789abcdef";
            auth += hex[static_cast<unsigned char>(digit) >> 4];
            auth += hex[static_cast<unsigned char>(digit) & 0xfU];
        }
        auth += "\r\n";
        if (!Send(auth))
            return Gone();
        const std::optional<std::string> answer = Line();
        if (!answer)
            return Gone();
        // A server that refuses this user answers all the same, and Qt
        // hears the refusal at once.
        if (answer->rfind("OK ", 0) != 0)
            return State::Unreachable;
        // BEGIN gets no answer of its own, so Hello goes out along with it. Hello has to be the
        // first call on a connection, as the bus serves no other before it.
        if (!Send("BEGIN\r\n" + MethodCall(1, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello")))
            return Gone();
        // An error in reply to Hello counts as Open too: what matters here is that the bus
        // answered.
        return Reply(1) ? State::Open : Gone();
    }

    // The string a method without arguments returns, if it does.
    std::optional<std::string> CallForString(std::string_view destination, std::string_view path,
                                             std::string_view interface, std::string_view member)
    {
        // Hello used serial 1, where lastSerial starts, so the first call made here is number 2.
        const std::uint32_t serial = ++lastSerial;
        if (!Send(MethodCall(serial, destination, path, interface, member)))
            return std::nullopt;
        const std::optional<Message> reply = Reply(serial);
        // An error reply ends here as well, but without TimedOut being set, which is how a caller
        // tells an answer of "no" from silence.
        if (!reply || reply->type != MethodReturnType)
            return std::nullopt;
        const std::optional<std::uint32_t> length = reply->U32(0);
        // The body is the string's length, its bytes and a NUL. For 12 characters it holds 17
        // bytes and 4 + 12 = 16 fits; a length that reaches past the body is refused. The sum is
        // made in size_t so that a huge length does not wrap on a 64-bit build.
        if (!length || 4 + std::size_t{*length} > reply->body.size())
            return std::nullopt;
        return reply->body.substr(4, *length);
    }

    // True once a wait has run into the deadline, and never reset. It explains an empty result of
    // CallForString.
    bool TimedOut() const { return timedOut; }

private:
    // Closed or broken rather than silent, unless the time ran out.
    State Gone() const { return timedOut ? State::Silent : State::Unreachable; }

    bool Connect(const UnixSocket& address)
    {
        // Zeroed throughout: the first byte of sun_path is then already the NUL that marks an
        // abstract name, and a path is already terminated.
        sockaddr_un peer{};
        peer.sun_family = AF_UNIX;
        const std::size_t offset = address.abstract ? 1 : 0;
        // With ">=" one byte stays free for a path's NUL. An empty or overlong name counts as
        // unreachable and no socket is opened.
        if (address.name.isEmpty() || offset + static_cast<std::size_t>(address.name.size()) >= sizeof peer.sun_path)
            return false;
        std::memcpy(peer.sun_path + offset, address.name.constData(), static_cast<std::size_t>(address.name.size()));
        // The length tells the kernel where an abstract name ends, so it must count exactly the
        // leading NUL and the name; a path counts its closing NUL instead. For 8 characters both
        // come to sun_path's offset plus 9.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset
                                                   + static_cast<std::size_t>(address.name.size())
                                                   + (address.abstract ? 0 : 1));
        socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket < 0)
            return false;
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&peer), length) == 0)
            return true;
        // A listener whose backlog is full takes the connection later.
        return (errno == EAGAIN || errno == EINPROGRESS) && Wait(POLLOUT);
    }

    // Waits for the events until the deadline at most. Only the two ways of running out of time
    // set timedOut; a failed poll, or a hang-up without the event asked for, returns false without
    // it.
    bool Wait(short events)
    {
        // Rounded up, as rounding down would turn the last part of a millisecond into 0 and give
        // up early: 0.4 ms left waits 1 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            return false;
        }
        pollfd ready{socket, events, 0};
        const int result = ::poll(&ready, 1, static_cast<int>(left));
        if (result == 0)
            timedOut = true;
        return result > 0 && (ready.revents & events) != 0;
    }

    bool Send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE would
            // by default end the program.
            const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            // A send may take only part of the bytes, so the rest goes round again. An interrupted
            // send is simply repeated, and a full socket buffer waits for room first.
            if (sent > 0)
                bytes.remove_prefix(static_cast<std::size_t>(sent));
            else if (sent < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            else if (sent < 0 && errno == EAGAIN && !Wait(POLLOUT))
                return false;
        }
        return true;
    }

    // Reads until the buffer holds at least `size` bytes.
    bool Fill(std::size_t size)
    {
        // Bounds what a peer can make the probe hold, as the sizes asked for come from lengths the
        // peer sends: past 1 MiB the read fails.
        constexpr std::size_t Limit = 1 << 20;
        while (buffer.size() < size) {
            if (size > Limit || !Wait(POLLIN))
                return false;
            char chunk[4096];
            const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                return false;
            // May bring more than was asked for; the surplus stays in the buffer for the next Line
            // or Next, so a reply that arrives early is not lost.
            if (got > 0)
                buffer.append(chunk, static_cast<std::size_t>(got));
        }
        return true;
    }

    // The next line of the authentication without its line end, which is removed from the buffer
    // too. Each round asks for one byte more than is held, so it goes on as soon as anything
    // arrives.
    std::optional<std::string> Line()
    {
        std::size_t end = 0;
        while ((end = buffer.find("\r\n")) == std::string::npos) {
            if (!Fill(buffer.size() + 1))
                return std::nullopt;
        }
        std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        return line;
    }

    // Takes one whole message off the buffer, or nothing where the connection fails, the time runs
    // out or the header can't be followed.
    std::optional<Message> Next()
    {
        constexpr std::size_t Fixed = 16;
        // The fixed part: byte order, type, flags and version, then the body's length at 4, the
        // serial at 8 and the length of the fields at 12.
        if (!Fill(Fixed))
            return std::nullopt;
        Message message;
        message.bigEndian = buffer[0] == 'B';
        message.type = static_cast<std::uint8_t>(buffer[1]);
        const std::optional<std::uint32_t> bodyLength = ReadU32(buffer, 4, message.bigEndian);
        const std::optional<std::uint32_t> fieldsLength = ReadU32(buffer, 12, message.bigEndian);
        if (!bodyLength || !fieldsLength)
            return std::nullopt;
        const std::size_t fieldsEnd = Fixed + *fieldsLength;
        // The body starts 8-aligned after the fields: 61 bytes of fields end at 77, and the body
        // starts at 80.
        const std::size_t headerEnd = Aligned(fieldsEnd, 8);
        if (!Fill(headerEnd + *bodyLength))
            return std::nullopt;
        // A view into the buffer, so it is made after the last Fill, which may move the bytes, and
        // is done with before the erase below.
        const std::string_view header(buffer.data(), fieldsEnd);
        for (std::size_t at = Fixed; Aligned(at, 8) + 3 <= fieldsEnd;) {
            at = Aligned(at, 8);
            const auto code = static_cast<std::uint8_t>(header[at]);
            const auto signatureLength = static_cast<std::uint8_t>(header[at + 1]);
            const char type = header[at + 2];
            // Past the code, the signature's length, the signature and its NUL: 4 bytes for a
            // one-letter signature.
            at += 2 + std::size_t{signatureLength} + 1;
            // Longer signatures mean container values, whose size this loop can't work out, so the
            // message is given up rather than misread.
            if (signatureLength != 1)
                return std::nullopt;
            if (type == 'g') {
                // A signature value has a one-byte length and no alignment: "s" takes 1 + 1 + 1 =
                // 3 bytes, its length plus 2.
                at += at < fieldsEnd ? std::size_t{static_cast<std::uint8_t>(header[at])} + 2 : 0;
                continue;
            }
            // The other values start with a 4-aligned word: the number itself for 'u', the text's
            // length for 's' and 'o', which the step at the loop's end needs to get past the text
            // and its NUL.
            at = Aligned(at, 4);
            const std::optional<std::uint32_t> value = ReadU32(header, at, message.bigEndian);
            if (!value || (type != 'u' && type != 's' && type != 'o'))
                return std::nullopt;
            constexpr std::uint8_t ReplySerialField = 5;
            if (type == 'u' && code == ReplySerialField)
                message.replySerial = *value;
            at += type == 'u' ? 4 : 4 + std::size_t{*value} + 1;
        }
        message.body = buffer.substr(headerEnd, *bodyLength);
        buffer.erase(0, headerEnd + *bodyLength);
        return message;
    }

    // The return or error of the call, past the bus's signals.
    std::optional<Message> Reply(std::uint32_t serial)
    {
        // Signals, such as the NameAcquired a bus sends after Hello, are read and dropped. They
        // buy no extra time, as every wait for more bytes runs against the same deadline.
        for (;;) {
            std::optional<Message> message = Next();
            if (!message)
                return std::nullopt;
            if ((message->type == MethodReturnType || message->type == ErrorType) && message->replySerial == serial)
                return message;
        }
    }

    Clock::time_point deadline;
    int socket = -1;
    std::string buffer;
    std::uint32_t lastSerial = 1;
    bool timedOut = false;
};

// Empty where neither variable leads to a bus; FirstUnixSocket then finds nothing and no bus is
// probed.
QString SessionBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    // libdbus's own choice where the variable is unset.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo::exists(runtime + QLatin1String("/bus")))
        return {};
    return QLatin1String("unix:path=") + runtime + QLatin1String("/bus");
}

// Where an X11 desktop's accessibility bus is told besides the session
// bus: the root window's AT_SPI_BUS, which Qt's bridge also connects to.
QString RootWindowAccessibilityBus()
{
#if MIRVOLA_HAVE_XCB && QT_CONFIG(xcb)
    // Null before the application object exists and on platforms other than X11, such as Wayland;
    // there is then no root window to ask.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    constexpr std::string_view name = "AT_SPI_BUS";
    // The atom is looked up without being created (the "true"), so XCB_ATOM_NONE means that
    // nothing has set the property. xcb's replies are allocated with malloc, hence std::free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, true, static_cast<std::uint16_t>(name.size()), name.data()), nullptr),
        &std::free);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (!atom || atom->atom == XCB_ATOM_NONE || screens.rem <= 0)
        return {};
    // Counted in 32-bit words, as the X protocol does: at most 4096 bytes of address are fetched.
    constexpr std::uint32_t MaxWords = 1024;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, false, screens.data->root, atom->atom, XCB_ATOM_STRING, 0, MaxWords),
                               nullptr),
        &std::free);
    // A property that is not there still gets a reply, with format 0; 8 means plain bytes.
    if (!property || property->format != 8)
        return {};
    return QString::fromLatin1(static_cast<const char*>(xcb_get_property_value(property.get())),
                               xcb_get_property_value_length(property.get()));
#else
    return {};
#endif
}

void Tell(const char* bus, const QString& address, std::chrono::milliseconds wait)
{
    std::fprintf(stderr, "%s: the %s at %s did not answer within %lld ms; going on without it\n",
                 program_invocation_short_name, bus, qPrintable(address), static_cast<long long>(wait.count()));
}

} // namespace

// An address without a leading Unix socket is never silent. The probe is a temporary, so its
// socket is closed before this returns.
bool BusIsSilent(const QString& address, std::chrono::milliseconds wait)
{
    const std::optional<UnixSocket> socket = FirstUnixSocket(address);
    return socket && BusProbe(Clock::now() + wait).Open(*socket) == BusProbe::State::Silent;
}

void LeaveOutSilentSessionBus(std::chrono::milliseconds wait)
{
    const QString session = SessionBusAddress();
    if (BusIsSilent(session, wait)) {
        Tell("D-Bus session bus", session, wait);
        // Changes the environment of this whole process, and by default of the programs it starts.
        // Asked again, this address fails at connect and costs no wait.
        qputenv("DBUS_SESSION_BUS_ADDRESS", NoBus);
    }
}

// First the session bus, which is also asked for the accessibility bus's address, then each
// accessibility address found. One silent answer on the accessibility side settles it, so the
// search ends there.
void LeaveOutSilentBuses(std::chrono::milliseconds wait)
{
    QStringList accessibilityBuses;
    // Qt's bridge takes this one alone where it is set (Qt 6.4 on).
    const QString told = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (!told.isEmpty())
        accessibilityBuses << told;

    const QString session = SessionBusAddress();
    if (const std::optional<UnixSocket> socket = FirstUnixSocket(session)) {
        // Hello and the GetAddress call below share this one wait; a second probe would double it.
        BusProbe probe(Clock::now() + wait);
        switch (probe.Open(*socket)) {
        case BusProbe::State::Silent:
            Tell("D-Bus session bus", session, wait);
            qputenv("DBUS_SESSION_BUS_ADDRESS", NoBus);
            break;
        case BusProbe::State::Open:
            // With AT_SPI_BUS_ADDRESS set, the answer would go unused, so the question is not put.
            if (told.isEmpty()) {
                if (const std::optional<std::string> address
                    = probe.CallForString("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress")) {
                    accessibilityBuses << QString::fromStdString(*address);
                } else if (probe.TimedOut()) {
                    // The session bus passes the question on to whoever
                    // owns org.a11y.Bus, and that one is silent.
                    Tell("owner of org.a11y.Bus on the session bus", session, wait);
                    qputenv("AT_SPI_BUS_ADDRESS", NoBus);
                    // The variable just set overrides what the root window says, so nothing is
                    // left to look up.
                    return;
                }
            }
            break;
        case BusProbe::State::Unreachable:
            break;
        }
    }
    if (told.isEmpty())
        accessibilityBuses << RootWindowAccessibilityBus();

    // Drops the empty answer of the root window. The same bus is often told by both ways, and
    // without duplicates it is asked once.
    accessibilityBuses.removeAll(QString());
    accessibilityBuses.removeDuplicates();
    for (const QString& address : std::as_const(accessibilityBuses)) {
        if (BusIsSilent(address, wait)) {
            Tell("accessibility bus", address, wait);
            // One variable stands for all the addresses, so a single silent one leaves
            // accessibility out altogether.
            qputenv("AT_SPI_BUS_ADDRESS", NoBus);
            return;
        }
    }
}

#else

void LeaveOutSilentSessionBus(std::chrono::milliseconds /*wait*/)
{
}

// Without a probe no bus counts as silent, and callers carry on as if it answered.
bool BusIsSilent(const QString& /*address*/, std::chrono::milliseconds /*wait*/)
{
    return false;
}

void LeaveOutSilentBuses(std::chrono::milliseconds /*wait*/)
{
}

#endif

void KeepGtkOffTheAccessibilityBus()
{
    // What GTK 3 asks before it starts the bridge (gtk_init).
    qputenv("NO_AT_BRIDGE", "1");
}
