#include "ui/MainForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>

#include "platform/Appearance.h"
#include "platform/Application.h"
#include "platform/ButtonKeys.h"
#include "platform/CircleShape.h"
#include "platform/Conversions.h"
#include "platform/SpokenAnnouncer.h"
#include "platform/TabFocus.h"
#include "platform/accessibility/QuietRoundTrips.h"
#include "ui/AboutForm.h"
#include "ui/Globals.h"
#include "ui/ResultDlg.h"
#include "ui/Places.h"
#include "ui/SettingsForm.h"
#include "ui/Wording.h"


TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
{
    setupUi(this);
    ApplyDesignFonts(this);
    // The client area keeps the colours it was designed with; the menu bar
    // and its menus are the desktop's.
    KeepDesignedColours(centralWidget());
    // The menu separator (a "-" caption in the form).
    N3->setSeparator(true);
    // The client area has its fixed size in the form; the window fits it
    // and the menu bar.
    adjustSize();
    move(DesignedTopLeft);
    history.emplace(*reHistory, centralWidget()->palette().color(QPalette::WindowText));
    flow.emplace(GameBasket, Computer, FirstMover, static_cast<GameFlow::View&>(*this), *history);
    reHistory->verticalScrollBar()->setAccessibleName(QStringLiteral("Прокрутка истории"));
    connect(reHistory, &RichEdit::InsertRefused, this,
            [] { Application->MessageBox(PasteRefusedText(RichEdit::MaxInsertLength), ErrorCaption); });
    // Tab only ever moves the focus, also once "Следующий ход" is disabled.
    LeaveTabsToFocus(reHistory);

    connect(bNextStep, &QPushButton::clicked, this, GuardedSlot(this, &TForm1::bNextStepClick));
    connect(N2, &QAction::triggered, this, GuardedSlot(this, &TForm1::N2Click));
    connect(N9, &QAction::triggered, this, GuardedSlot(this, &TForm1::N9Click));
    connect(N4, &QAction::triggered, this, GuardedSlot(this, &TForm1::N4Click));
    connect(N8, &QAction::triggered, this, GuardedSlot(this, &TForm1::N8Click));

    MoveButtons = {sbStep1, sbStep2, sbStep3, sbStep4, sbStep5, sbStep6, sbStep7, sbStep8, sbStep9};
    // The group's id of a button is its move index. Its key is Ctrl and the
    // index's digit from 1, in the buttons' order: a key that the history
    // does not take for typing, while plain digits would go into it.
    // A key that cannot play says why.
    for (int i = 0; i < MoveCount; ++i) {
        MoveButtonGroup->setId(MoveButtons[i], i);
        moveNames[i] = MoveButtons[i]->accessibleName();
        GiveKeys(MoveButtons[i], {QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i))}, [this, i] { SayBarred(i); });
    }
    connect(MoveButtonGroup, &QButtonGroup::idClicked, this, [this](int move) { SayChosen(move); });
    // Enter goes into the history, which has the focus after every move;
    // Ctrl+Enter reaches "Следующий ход" from there. Named so, as keyboards
    // label the key; the main Enter is Return to Qt.
    GiveKeys(bNextStep, {QKeySequence(Qt::CTRL | Qt::Key_Enter), QKeySequence(Qt::CTRL | Qt::Key_Return)},
             [this] { announcer->Announce(SpokenGameOver); });
    // The state's key stands beside the move keys, and like them it is the
    // window's, not a menu's: the menus have no shortcuts.
    auto* stateKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this);
    stateKey->setContext(Qt::WindowShortcut);
    stateKey->setAutoRepeat(false);
    connect(stateKey, &QShortcut::activated, this, GuardedSlot(this, &TForm1::SayState));
    announcer = new SpokenAnnouncer(centralWidget());
    Balls = {Shape1, Shape2, Shape3, Shape4, Shape5, Shape6, Shape7, Shape8, Shape9};
    ShowBoard(GameBasket);
    FirstMover = 0;
}

TForm1::~TForm1() = default;

// --- Board ------------------------------------------------------------------

void TForm1::ShowBalls(const Basket& shown)
{
    for (int c = Red; c <= Green; ++c) {
        const ColourLook& look = LookOf(c);
        const std::int16_t n = shown.counts[c];
        for (int k = 0; k < 3; ++k) {
            CircleShape* ball = Balls[c * 3 + k];
            ball->SetBrushColor(k < n ? look.colour : clWhite);
            // What a screen reader says of the ball; it hears of a change
            // only when the ball changes.
            const QString name = look.ballName.arg(k + 1).arg(k < n ? QStringLiteral("есть") : QStringLiteral("нет"));
            if (ball->accessibleName() != name)
                ball->setAccessibleName(name);
        }
    }
    // The whole basket at a glance.
    const QString counts = SpokenCounts(shown);
    if (Bevel1->accessibleDescription() != counts)
        Bevel1->setAccessibleDescription(counts);
}

void TForm1::UpdateMoveButtons(const Basket& shown)
{
    for (int c = Red; c <= Green; ++c) {
        const std::int16_t n = shown.counts[c];
        // Amounts 3, 2, 1: as many of them are barred as there are balls.
        for (int j = 0; j < 3; ++j) {
            const int i = c * 3 + 2 - j;
            MoveButtons[i]->setEnabled(!(j < n));
            // Heard as barred where a screen reader reads names only (its
            // flat review).
            const QString name = j < n ? QStringLiteral("нельзя ") + moveNames[i] : moveNames[i];
            if (MoveButtons[i]->accessibleName() != name)
                MoveButtons[i]->setAccessibleName(name);
        }
    }
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // "Следующий ход" is the window's default button: Enter that no control
    // took for itself presses it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (bNextStep->isEnabled())
            bNextStep->click();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TForm1::changeEvent(QEvent* event)
{
    // The first game is in progress before the window shows, with no new
    // game to say its start: it is said when the window first becomes
    // active. Later, what waits for the return from a dialog is said as
    // the window is back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (!startSaid) {
            startSaid = true;
            announcer->Announce(SpokenBasket(GameBasket) + u' ' + SpokenFirstTurn);
        } else if (!saidOnReturn.isEmpty()) {
            announcer->Announce(saidOnReturn);
            saidOnReturn.clear();
        }
    }
    QMainWindow::changeEvent(event);
}

bool TForm1::focusNextPrevChild(bool next)
{
    // Where Tab finds no other control (the game over, "Следующий ход"
    // off), the focus stays and a screen reader would hear nothing of it.
    const QWidget* before = focusWidget();
    const bool moved = QMainWindow::focusNextPrevChild(next);
    if (before == reHistory && focusWidget() == reHistory)
        announcer->Announce(bNextStep->isEnabled() ? SpokenFocusStays : SpokenFocusStays + u' ' + SpokenGameOver);
    return moved;
}

// --- Menu -------------------------------------------------------------------

void TForm1::N4Click()
{
    Form1->close();
}

void TForm1::N8Click()
{
    AboutBox->ShowModal();
}

void TForm1::N9Click()
{
    fSettings->ShowModal();
}

// --- Game flow --------------------------------------------------------------

// "Следующий ход" is off while the computer moves and on again once it has,
// within the handler: a screen reader hears of it only where the handler
// leaves it otherwise than it found it, as two changes that never showed
// would crowd out what it is to say of the turn.

void TForm1::N2Click()
{
    const QuietRoundTrips quiet(bNextStep);
    flow->NewGame();
}

void TForm1::bNextStepClick()
{
    const QuietRoundTrips quiet(bNextStep);
    // The group is exclusive: at most one button is down.
    flow->PlayerMove(MoveButtonGroup->checkedId());
}

void TForm1::ShowBoard(const Basket& shown)
{
    ShowBalls(shown);
    UpdateMoveButtons(shown);
}

void TForm1::EnableNextStep(bool enabled)
{
    bNextStep->setEnabled(enabled);
}

void TForm1::Tell(const QString& message)
{
    Application->MessageBox(message, ErrorCaption);
}

bool TForm1::TakeSettings()
{
    return RunSettingsStep(*fSettings, {FirstMover, StartRed, StartBlue, StartGreen, GameBasket, Computer});
}

bool TForm1::AskToPlayAgain(Outcome outcome, const QString& lastTurnSaid)
{
    OKBottomDlg->SetOutcome(outcome, lastTurnSaid);
    return OKBottomDlg->ShowModal() == mrOk;
}

void TForm1::StartNewGameLater()
{
    QMetaObject::invokeMethod(this, GuardedSlot(this, &TForm1::N2Click), Qt::QueuedConnection);
}

void TForm1::Say(const QString& sentence)
{
    announcer->Announce(sentence);
}

void TForm1::SayOnReturn(const QString& sentence)
{
    // Said while the window is still inactive, it would come before the
    // screen reader's word on the window it returns to, and be cut short.
    if (isActiveWindow())
        announcer->Announce(sentence);
    else
        saidOnReturn = sentence;
}

// --- Keys -------------------------------------------------------------------

void TForm1::SayChosen(int move)
{
    announcer->Announce(SpokenChoice(move));
}

void TForm1::SayBarred(int move)
{
    if (!bNextStep->isEnabled()) {
        announcer->Announce(SpokenGameOver);
        return;
    }
    // "Нельзя, синих уже 3.", and the move that stays chosen.
    QString said = SpokenBarred(move, GameBasket);
    const int chosen = MoveButtonGroup->checkedId();
    if (chosen >= 0 && chosen != move) {
        said += u' ' + SpokenChoice(chosen);
        if (!MoveButtons[chosen]->isEnabled())
            said.replace(said.size() - 1, 1, QStringLiteral(", тоже нельзя."));
    }
    announcer->Announce(said);
}

void TForm1::SayState()
{
    announcer->Announce(SpokenState(GameBasket, !bNextStep->isEnabled(), MoveButtonGroup->checkedId()));
}
