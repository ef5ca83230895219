#pragma once

// The few services of a classic desktop class library that the windows rely
// on, built on Qt: exceptions with a message and the general error report,
// the modal results, message boxes, string conversions, colour constants,
// label captions that size themselves, design-time fonts and Qt's own
// texts in Russian.
#include <QColor>
#include <QString>

#include <exception>
#include <string>
#include <utility>

class QLabel;
class QWidget;

// Base of the program's exceptions: a message for the error report.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString& Message() const { return message; }
    const char* what() const noexcept override { return utf8.c_str(); }

private:
    QString message;
    std::string utf8;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Modal results.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

inline constexpr int MB_OK = 0;

// The colours the forms use.
inline const QColor clRed{255, 0, 0};
inline const QColor clBlue{0, 0, 255};
inline const QColor clGreen{0, 128, 0};
inline const QColor clWhite{255, 255, 255};
inline const QColor clBlack{0, 0, 0};
inline const QColor clFuchsia{255, 0, 255};
inline const QColor clNavy{0, 0, 128};

// The whole text as a decimal 32-bit integer with an optional sign, nothing
// else; otherwise EConvertError "'<text>' is not a valid integer value".
int StrToInt(const QString& text);
QString IntToStr(int value);

// A modal box with the text, the caption and an OK button, no icon.
int MessageBox(const QString& text, const QString& caption, int flags);

// The general report of an exception: a modal box with the message, the
// application's title as caption, an error icon and OK.
void ShowException(const std::exception& error);
QString ExceptionReportText(const std::exception& error);

// Runs an event handler so that no exception travels on into Qt's event
// loop: one that escapes is reported and the rest of the handler skipped.
template <typename Handler>
void Guarded(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

// A label's caption; the label fits itself to the text, its left edge fixed.
void SetCaption(QLabel* label, const QString& text);
// The colour of a control's text.
void SetFontColor(QWidget* control, const QColor& colour);
QColor FontColor(const QWidget* control);

// Fonts in the forms are designed in points at 96 pixels per inch; this
// fixes them in pixels so every form keeps its designed proportions on any
// screen (high-DPI scaling then scales the whole form).
void ApplyDesignFonts(QWidget* form);

// Stands metric-compatible installed faces in for the forms' faces where
// those are missing.
void InstallFontSubstitutes();

// Qt's own texts (the history's context menu, standard buttons) in Russian,
// as the rest of the program, whatever the user's locale. Without Qt's
// translations installed they stay in English; returns whether they loaded.
bool InstallQtTranslations();

// A slot that runs an event handler of `object` under Guarded.
template <typename Object>
auto GuardedSlot(Object* object, void (Object::*handler)())
{
    return [object, handler] { Guarded([object, handler] { (object->*handler)(); }); };
}
