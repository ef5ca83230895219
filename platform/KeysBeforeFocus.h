#pragma once

#include <memory>

class QDialog;
class QObject;

// While it lives, keys typed as the modal `dialog` shows, before the window
// manager has given it the input focus, go to the dialog once it has it, in
// their order. On X11 the server hands such a key to the window that still
// has the focus, the one the dialog blocks, and Qt (6.4) drops every key of
// a blocked window; yet the dialog is already shown to a screen reader,
// whose player may answer it at once. Elsewhere it does nothing.
class KeysBeforeFocus {
public:
    explicit KeysBeforeFocus(QDialog* dialog);
    ~KeysBeforeFocus();
    KeysBeforeFocus(const KeysBeforeFocus&) = delete;
    KeysBeforeFocus& operator=(const KeysBeforeFocus&) = delete;

private:
    std::unique_ptr<QObject> holder;
};
