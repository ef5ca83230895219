/*
 * Brings the program to a known state for window tests and then acts on it as a player would.
 * Modal windows block the code that opens them, so a test queues its answers first, and a timer
 * running inside the window's own event loop hands them out one per showing. Accessibility events
 * are recorded by a handler put in front of the one already installed, then passed on. The game
 * helpers write straight to the program's global objects and refresh the main window afterwards,
 * so the windows must exist before those are called.
 */
#include "tests/ui/UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

// Runs before the four windows are built, because FreshProgram declares this member ahead of them;
// the windows therefore find the game objects already at their start.
FreshProgram::GlobalsReset::GlobalsReset()
{
    // The fake goes back first, since the new basket is filled from it and would otherwise depend
    // on what the last test scripted.
    fake_crand::Reset();
    GameBasket = Basket();
    Computer.SetDepth(DefaultDepth);
    FirstMover = 0;
}

// Texts go in through the edit fields, not by picking list items, so a test can also enter values
// the lists do not offer.
void UseSettings(const QString& red, const QString& blue, const QString& green, int firstStep, const QString& difficulty)
{
    fSettings->cbUseSettings->setChecked(true);
    fSettings->cbRed->setEditText(red);
    fSettings->cbBlue->setEditText(blue);
    fSettings->cbGreen->setEditText(green);
    fSettings->cbDifficult->setEditText(difficulty);
    QRadioButton* buttons[] = {fSettings->rbPlayer, fSettings->rbComputer, fSettings->rbRandom};
    // The array follows the radio group's order: 0 is the player, 1 the computer, 2 random. The
    // index is not checked, so callers must stay within 0 to 2.
    buttons[firstStep]->setChecked(true);
}

QString MissingQtRussianTranslations()
{
    const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
    if (QFileInfo::exists(file))
        return {};
    return QStringLiteral("Qt's Russian translations are not installed, %1 is missing (Debian: qt6-translations-l10n)")
        .arg(file);
}

QString MissingLiberationFaces()
{
    const QStringList families = QFontDatabase::families();
    for (const QString& face : {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif")}) {
        if (!families.contains(face))
            return QStringLiteral("the forms' faces are not installed, %1 is missing (Debian: fonts-liberation2)")
                .arg(face);
    }
    return {};
}

QAbstractButton* FindButton(QWidget* window, const QString& text)
{
    const auto buttons = window->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        // A button matches by its caption without accelerator marks or by its object name, so both
        // "Да" and "OKBtn" work. The first match in child order wins.
        if (button->text().remove(u'&') == text || button->objectName() == text)
            return button;
    }
    return nullptr;
}

QStringList CommandTexts(const QMenu* menu)
{
    QStringList texts;
    const auto actions = menu->actions();
    for (const QAction* action : actions) {
        // What follows a tab in an action's text is its key, so "Copy\tCtrl+C" is listed as
        // "Copy".
        if (!action->isSeparator())
            texts << action->text().remove(u'&').section(u'\t', 0, 0);
    }
    return texts;
}

QWidget* TopLevelNamed(const QString& name)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

void SetUpGame(Counts counts, std::int16_t depth)
{
    Computer.SetDepth(depth);
    // The counts are written directly, without playing a move, so balls and move buttons must be
    // refreshed after this and not before.
    GameBasket.counts = counts;
    TForm1TestAccess::ShowBalls();
    TForm1TestAccess::UpdateMoveButtons();
    Form1->bNextStep->setEnabled(true);
}

bool ShowMainWindowActive()
{
    Form1->show();
    Form1->activateWindow();
    return QTest::qWaitForWindowActive(Form1);
}

void ClickMove(int index)
{
    QTest::mouseClick(Form1->MoveButtons[index], Qt::LeftButton);
}

namespace {

// Whether Qt hands its events to the update handler in place: from Qt 6.8
// on it does whatever the platform, before that only where a screen reader
// has asked for them. Asked once, before any test's handler stands, so that
// its probe comes into no test's events.
bool QtSendsToTheHandler()
{
    static bool reached = false;
    // The probe runs once, on the first call, and its result is kept. The flag is static because
    // an update handler is a plain function pointer and cannot capture a local.
    static const bool sends = [] {
        const QAccessible::UpdateHandler before =
            QAccessible::installUpdateHandler([](QAccessibleEvent*) { reached = true; });
        {
            QWidget probe;
            QAccessibleEvent event(&probe, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        QAccessible::installUpdateHandler(before);
        return reached;
    }();
    return sends;
}

} // namespace

SentAccessibleEvents::SentAccessibleEvents()
{
    QtSendsToTheHandler();
    // Set before the handler goes in, since Handle reaches the recorder only through this pointer.
    instance = this;
    previous = QAccessible::installUpdateHandler(&Handle);
}

SentAccessibleEvents::~SentAccessibleEvents()
{
    // The old handler returns before the pointer is cleared, so no event can reach Handle with a
    // null instance.
    QAccessible::installUpdateHandler(previous);
    instance = nullptr;
}

void SentAccessibleEvents::Handle(QAccessibleEvent* event)
{
    Sent sent{event->type(), {}, {}, {}, {}};
    // What goes is not to be looked at any more.
    if (event->type() != QAccessible::ObjectDestroyed) {
        QAccessibleInterface* face = event->accessibleInterface();
        // An event made from an interface alone carries no object; the interface then supplies it.
        sent.object = event->object() ? event->object() : face->object();
        // An object that is no widget has no window of its own, so the parents are climbed until
        // the first widget gives one.
        for (QObject* o = sent.object; o && !sent.window; o = o->parent()) {
            if (o->isWidgetType())
                sent.window = static_cast<QWidget*>(o)->window();
        }
        sent.state = face->state();
        if (event->type() == QAccessible::StateChanged)
            sent.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    }
    // Recorded before it is passed on, so that events raised by the next handler come after this
    // one in the list.
    instance->sent.push_back(sent);
    // Qt's own way on to the screen reader is the one taken with no handler
    // in place.
    if (instance->previous) {
        instance->previous(event);
        return;
    }
    // Handle takes itself out for this call and goes back in after it; left in place, it could be
    // called again by its own forwarding without end.
    const QAccessible::UpdateHandler front = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(front);
}


void SendAsQtDoes(QAccessibleEvent& event)
{
    if (QtSendsToTheHandler())
        return;
    // installUpdateHandler returns the handler it replaces, so the current one is read by taking
    // it out and putting it straight back.
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    if (handler)
        handler(&event);
}

namespace {

void ForceClose(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(QDialog::Rejected);
    else
        window->close();
}

} // namespace

ModalDriver::ModalDriver()
{
    // The timer also fires in the nested loop of a modal window, which is what lets Poll answer
    // while the opening call is still blocked.
    timer.setInterval(2);
    connect(&timer, &QTimer::timeout, this, &ModalDriver::Poll);
    timer.start();
    qApp->installEventFilter(this);
}

ModalDriver::~ModalDriver()
{
    qApp->removeEventFilter(this);
    // qFail records the failure without leaving the function, so it can be used in a destructor.
    if (!answers.empty())
        QTest::qFail(qPrintable(QStringLiteral("%1 expected modal window(s) never came").arg(answers.size())), __FILE__,
                     __LINE__);
}

bool ModalDriver::WaitUntilAnswered(int seconds)
{
    return QTest::qWaitFor([this] { return answers.empty(); }, seconds * 1000);
}

bool ModalDriver::eventFilter(QObject* watched, QEvent* event)
{
    // Each Show event adds an entry, so a dialog opened twice needs two answers. The event itself
    // is passed on untouched.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal())
            shown.emplace_back(widget);
    }
    return false;
}

void ModalDriver::ExpectClick(const QString& buttonText)
{
    Expect([this, buttonText](QWidget* window) {
        if (QAbstractButton* button = FindButton(window, buttonText))
            button->click();
        else
            Fail(QStringLiteral("no button \"%1\" in the modal window").arg(buttonText), window);
    });
}

void ModalDriver::ExpectKey(int key)
{
    Expect([key](QWidget* window) {
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    });
}

void ModalDriver::ExpectCloseBox()
{
    Expect([](QWidget* window) { window->close(); });
}

void ModalDriver::Fail(const QString& message, QWidget* window)
{
    // Class and caption are read before the window is closed, as closing may delete it.
    const QString where = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(window->metaObject()->className()),
                                                         window->windowTitle());
    QTest::qFail(qPrintable(message + QStringLiteral(": ") + where), __FILE__, __LINE__);
    ForceClose(window);
}

void ModalDriver::Poll()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window || !window->isVisible())
        return;
    std::erase_if(shown, [](const QPointer<QWidget>& w) { return w.isNull(); });
    const auto fresh = std::find(shown.begin(), shown.end(), window);
    if (fresh == shown.end()) {
        // Shown before and answered: it must be closing.
        if (window == answered && sinceAnswer.elapsed() > AnsweredWindowCloseMs) {
            // Cleared first, so that later polls do not report the same window again.
            answered = nullptr;
            Fail(QStringLiteral("an answered window stayed open"), window);
        }
        return;
    }
    // A player answers a window once it is active and has its focus; give
    // it a moment, then answer all the same.
    if (QApplication::activeWindow() != window) {
        // The wait is timed from the first poll that finds the window inactive and is reset once
        // it is answered, giving the next window its full time.
        if (!waitingSince.isValid())
            waitingSince.start();
        if (waitingSince.elapsed() < ActivationWaitMs)
            return;
    }
    waitingSince.invalidate();
    shown.erase(fresh);
    SeenModal seenModal{window->windowTitle(), {}, QString::fromLatin1(window->metaObject()->className())};
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        seenModal.text = box->text();
        seenModal.errorIcon = box->icon() == QMessageBox::Critical;
    }
    seen.push_back(seenModal);
    // Noted before the answer runs, because the answer may close or delete the window.
    answered = window;
    sinceAnswer.start();
    if (answers.empty()) {
        Fail(QStringLiteral("a modal window opened with no answer queued"), window);
        return;
    }
    Answer answer = std::move(answers.front());
    // Taken off the queue before it runs: an answer that opens another modal window starts a
    // nested loop, and Poll must then find the next answer in front.
    answers.pop_front();
    answer(window);
}
