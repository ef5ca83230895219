// Owns the X clipboard and the primary selection and never hands over
// their contents, as a program that hangs does. With target names given,
// it answers the request for the list of targets with them, and never the
// request for any of them; with none, it answers nothing at all. Prints
// "ready" once it owns both selections; runs until the X server goes or it
// is stopped.
//
// With --drop-on, it is instead the source of a drag and drop (XDND)
// offering those targets: it drags onto the window at the root position
// given, drops once the window accepts, and never hands over the drop's
// contents. Prints "dropped" once it has dropped and "finished" once the
// window says it is done with the drop.
//
//   silent-clipboard-owner [--drop-on WINDOW X Y] [TARGET...]
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, false, static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t Owner(xcb_connection_t* connection, xcb_atom_t selection)
{
    const ReplyPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
    return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

void SendToWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type,
                  const std::vector<std::uint32_t>& words)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    for (std::size_t i = 0; i < words.size() && i < 5; ++i)
        message.data.data32[i] = words[i];
    xcb_send_event(connection, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void Say(const char* news)
{
    std::printf("%s\n", news);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "silent-clipboard-owner: no X display\n");
        return 2;
    }
    int first = 1;
    const bool dragging = argc >= 5 && std::strcmp(argv[1], "--drop-on") == 0;
    xcb_window_t target = XCB_WINDOW_NONE;
    std::uint32_t position = 0;
    if (dragging) {
        target = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
        position = static_cast<std::uint32_t>(std::atoi(argv[3])) << 16 | static_cast<std::uint32_t>(std::atoi(argv[4]));
        first = 5;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    std::vector<xcb_atom_t> selections{Atom(connection, "XdndSelection")};
    if (!dragging)
        selections = {Atom(connection, "CLIPBOARD"), XCB_ATOM_PRIMARY};
    for (const xcb_atom_t selection : selections) {
        xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
        if (Owner(connection, selection) != window) {
            std::fprintf(stderr, "silent-clipboard-owner: could not own the selections\n");
            return 1;
        }
    }
    const xcb_atom_t targets = Atom(connection, "TARGETS");
    std::vector<xcb_atom_t> offered{targets};
    for (int i = first; i < argc; ++i)
        offered.push_back(Atom(connection, argv[i]));

    const xcb_atom_t status = Atom(connection, "XdndStatus");
    const xcb_atom_t finished = Atom(connection, "XdndFinished");
    bool dropped = false;
    if (dragging) {
        constexpr std::uint32_t XdndVersion = 5;
        const bool moreThanThree = offered.size() - 1 > 3;
        if (moreThanThree) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, "XdndTypeList"),
                                XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(offered.size() - 1), offered.data() + 1);
        }
        std::vector<std::uint32_t> enter{window, XdndVersion << 24 | (moreThanThree ? 1U : 0U)};
        for (std::size_t i = 1; i < offered.size() && i <= 3; ++i)
            enter.push_back(offered[i]);
        SendToWindow(connection, target, Atom(connection, "XdndEnter"), enter);
        SendToWindow(connection, target, Atom(connection, "XdndPosition"),
                     {window, 0, position, XCB_CURRENT_TIME, Atom(connection, "XdndActionCopy")});
    } else {
        Say("ready");
    }

    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        const int type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            const bool accepted = (message->data.data32[1] & 1U) != 0;
            if (message->type == status && accepted && !dropped) {
                dropped = true;
                SendToWindow(connection, target, Atom(connection, "XdndDrop"), {window, 0, XCB_CURRENT_TIME});
                Say("dropped");
            } else if (message->type == finished) {
                Say("finished");
            }
            continue;
        }
        if (type != XCB_SELECTION_REQUEST || offered.size() < 2)
            continue;
        const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (request->target != targets)
            continue;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, request->property, XCB_ATOM_ATOM,
                            32, static_cast<std::uint32_t>(offered.size()), offered.data());
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = request->property;
        xcb_send_event(connection, false, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(connection);
    }
    return 0;
}
