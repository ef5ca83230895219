#pragma once

// The tests reach every kind of control the windows hold: the forms'
// headers bring their classes.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

#include "platform/Appearance.h"
#include "platform/Application.h"
#include "platform/Conversions.h"
#include "platform/Exceptions.h"
#include "platform/RadioGroup.h"
#include "tests/support/FakeCRandom.h"
#include "tests/ui/Form1TestAccess.h"
#include "tests/ui/HistoryReader.h"
#include "ui/AboutForm.h"
#include "ui/Globals.h"
#include "ui/MainForm.h"
#include "ui/ProgramWindows.h"
#include "ui/ResultDlg.h"
#include "ui/SettingsForm.h"
#include "ui/Wording.h"

// The program as it starts, made anew for each test function: the game
// objects back at their start (a basket filled from the fake clock, depth 5,
// the player first, the clock and generator unscripted) and four new
// windows in their globals. Nothing a test changes survives it.
class FreshProgram {
public:
    FreshProgram() = default;

private:
    struct GlobalsReset {
        GlobalsReset();
    };
    GlobalsReset reset;
    ProgramWindows windows;
};

// Ticks "Использовать настройки" and fills the dialog as the player would;
// `firstStep` is the radio group's index.
void UseSettings(const QString& red, const QString& blue, const QString& green, int firstStep,
                 const QString& difficulty = QStringLiteral("5"));

// What a modal window showed when it was answered.
struct SeenModal {
    QString caption;
    QString text;
    QString className;
    bool errorIcon = false;
};

// Answers the program's modal windows as they open, one queued answer each,
// and never lets a wrong answer turn into a hang: the test fails at once
// when a modal window opens with no answer queued or without the button to
// click (the window is then closed), when a window it answered is still
// open a few seconds later (it is then closed by force), and, when the
// driver goes, if an expected window never came.
class ModalDriver : public QObject {
public:
    using Answer = std::function<void(QWidget*)>;

    ModalDriver();
    ~ModalDriver() override;

    void Expect(Answer answer) { answers.push_back(std::move(answer)); }
    void ExpectClick(const QString& buttonText);
    // The key goes to the modal window's focus widget, or the window itself.
    void ExpectKey(int key);
    void ExpectCloseBox();

    int Pending() const { return static_cast<int>(answers.size()); }
    // Waits, at most `seconds`, until every expected window has been answered.
    bool WaitUntilAnswered(int seconds = 5);

    std::vector<SeenModal> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Poll();
    void Fail(const QString& message, QWidget* window);

    QTimer timer;
    std::deque<Answer> answers;
    // Modal windows shown since the driver last answered them.
    std::vector<QPointer<QWidget>> shown;
    QPointer<QWidget> answered;
    QElapsedTimer sinceAnswer;
    QElapsedTimer waitingSince;
};

// How long a new modal window may take to become active before the driver
// answers it anyway.
inline constexpr int ActivationWaitMs = 2000;

// How long a window the driver answered may stay open.
inline constexpr int AnsweredWindowCloseMs = 3000;

QAbstractButton* FindButton(QWidget* window, const QString& text);

// A menu's commands as they read, without accelerator marks and keys.
QStringList CommandTexts(const QMenu* menu);
// Qt's own commands of a text box's context menu, in Russian.
inline const QStringList RussianEditCommands{
    QStringLiteral("Отменить действие"), QStringLiteral("Повторить действие"), QStringLiteral("Вырезать"),
    QStringLiteral("Копировать"),        QStringLiteral("Вставить"),           QStringLiteral("Удалить"),
    QStringLiteral("Выделить всё")};

// What a test needs of the system beyond the build's own dependencies, each
// the reason to skip it where it is missing, empty where it is there: Qt's
// Russian translations, and the metric-compatible faces the forms are laid
// out with.
QString MissingQtRussianTranslations();
QString MissingLiberationFaces();
// Skips the test function, saying why, where `missing` names something.
#define MIRVOLA_SKIP_WITHOUT(missing) \
    do { \
        const QString why = (missing); \
        if (!why.isEmpty()) \
            QSKIP(qPrintable(why)); \
    } while (false)

// The top-level window of that object name, or null.
QWidget* TopLevelNamed(const QString& name);

// A game in progress on the given basket, the player to move.
void SetUpGame(Counts counts, std::int16_t depth = DefaultDepth);

// Shows the main window and waits, boundedly, until it is active.
bool ShowMainWindowActive();

// Clicks a move button the way the player does.
void ClickMove(int index);

// Where the caller's stack frame stands, as a number for comparing stack
// depths. The frame's own address, not a local's: AddressSanitizer may keep
// locals in a fake stack of its own, as it does by default with GCC 14
// (detect_stack_use_after_return).
[[gnu::always_inline]] inline std::uintptr_t StackPosition()
{
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

// Every accessibility event sent while it lives, in order, as the bridge to
// a screen reader gets it, handed on to the handler that stood before it.
// Before 6.8, Qt sends them only where a screen reader has asked for them
// (never on the offscreen platform); SendAsQtDoes sends one there.
class SentAccessibleEvents {
public:
    struct Sent {
        QAccessible::Event type;
        QPointer<QObject> object;
        // The window the object was shown in as the event went.
        QPointer<QWidget> window;
        // For a state change: the states told, and the object's as it went.
        QAccessible::State changed;
        QAccessible::State state;
    };

    SentAccessibleEvents();
    ~SentAccessibleEvents();
    SentAccessibleEvents(const SentAccessibleEvents&) = delete;
    SentAccessibleEvents& operator=(const SentAccessibleEvents&) = delete;

    std::vector<Sent> sent;

private:
    static void Handle(QAccessibleEvent* event);
    static inline SentAccessibleEvents* instance = nullptr;
    QAccessible::UpdateHandler previous = nullptr;
};

// Sends the event as Qt sends its own, through the handler in place, where
// Qt sends none to it; where it does, Qt has sent it already.
void SendAsQtDoes(QAccessibleEvent& event);

// The base of every window test, whose main is QTEST_MAIN's: the offscreen
// platform unless QT_QPA_PLATFORM names another, and once the application
// exists, the program's own start-up, as the program starts.
class ProgramTest : public QObject {
public:
    static void initMain()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

protected:
    ProgramTest() { Application->Initialize(); }
};
