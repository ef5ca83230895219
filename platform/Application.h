#pragma once

// The application object's services: preparing the application, message
// boxes, the general report of an exception, and running event handlers so
// that no exception reaches Qt's event loop.
#include <QString>

#include <exception>
#include <utility>

#include "platform/ModalResult.h"

// windows.h defines MessageBox as a macro of its own; the program uses the
// name for its own box.
#ifdef MessageBox
#undef MessageBox
#endif

class TApplication {
public:
    // Once the QApplication exists and before any window: buses that do
    // not answer left out (SilentBuses.h), the menu bar kept in the window,
    // the forms' faces, the accessible interfaces, Alt for the menu bar
    // whatever the screen reader's pace, and Qt's own texts in Russian. The
    // program, its tests, fuzzers and benches all start this way.
    void Initialize();

    // A modal box with the text, the caption and an OK button, no icon;
    // returns mrOk when it has been closed.
    int MessageBox(const QString& text, const QString& caption);

    // The general report of an exception: a modal box with the message, the
    // application's title as caption, an error icon and OK.
    void ShowException(const std::exception& error);
};

extern TApplication* const Application;

// The report's text: the exception's message, with a full stop appended
// when its last character sorts after the full stop.
QString ExceptionReportText(const std::exception& error);

// Qt's own texts (the history's context menu, standard buttons) in Russian,
// whatever the user's locale; Initialize installs them. Without Qt's
// translations installed they stay in English; returns whether they loaded.
bool InstallQtTranslations();

// Runs an event handler so that no exception travels on into Qt's event
// loop: one that escapes is reported and the rest of the handler skipped.
template <typename Handler>
void Guarded(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        Application->ShowException(error);
    }
}

// A slot that runs an event handler of `object` under Guarded.
template <typename Object>
auto GuardedSlot(Object* object, void (Object::*handler)())
{
    return [object, handler] { Guarded([object, handler] { (object->*handler)(); }); };
}
