#include "ui/MainForm.h"

#include <QKeyEvent>
#include <QLocale>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <cstdlib>
#include <ctime>

#include "platform/Appearance.h"
#include "platform/Application.h"
#include "platform/ButtonKeys.h"
#include "platform/CircleShape.h"
#include "platform/Conversions.h"
#include "platform/SpokenAnnouncer.h"
#include "platform/TabFocus.h"
#include "ui/AboutForm.h"
#include "ui/Globals.h"
#include "ui/ResultDlg.h"
#include "ui/SettingsForm.h"

namespace {

// Where the window was designed to open, frame included.
constexpr QPoint DesignedPosition{192, 107};

// What the board and the history show of each ball colour, by BallColour,
// and what a screen reader says of it.
struct ColourLook {
    QColor colour;
    // A ball's accessible name: its place 1..3, then whether it is there.
    QString ballName;
    // The colour word of a move line.
    QString word;
    // Spoken with one ball ("1 красный"), and with more or as a count
    // ("2 красных", "красных 2").
    QString spokenOne;
    QString spokenMany;
};

const ColourLook& LookOf(int colour)
{
    static const ColourLook looks[] = {
        {clRed, QStringLiteral("красный шар %1, %2"), QStringLiteral("красный(х)"), QStringLiteral("красный"),
         QStringLiteral("красных")},
        {clBlue, QStringLiteral("синий шар %1, %2"), QStringLiteral("синий(х)"), QStringLiteral("синий"),
         QStringLiteral("синих")},
        {clGreen, QStringLiteral("зелёный шар %1, %2"), QStringLiteral("зелёный(х)"), QStringLiteral("зелёный"),
         QStringLiteral("зелёных")},
    };
    return looks[colour];
}

// The spoken words and the names keep to full stops and commas, which a
// screen reader does not read out at its usual punctuation level (it says
// "двоеточие" for a colon).

// "красных 1 из 3, синих 2, зелёных 0"
QString SpokenCounts(const Basket& basket)
{
    return QStringLiteral("%1 %2 из %3, %4 %5, %6 %7")
        .arg(LookOf(Red).spokenMany)
        .arg(basket.counts[Red])
        .arg(BasketCapacity)
        .arg(LookOf(Blue).spokenMany)
        .arg(basket.counts[Blue])
        .arg(LookOf(Green).spokenMany)
        .arg(basket.counts[Green]);
}

// "В корзине красных 1 из 3, синих 2, зелёных 0."
QString SpokenBasket(const Basket& basket)
{
    return QStringLiteral("В корзине ") + SpokenCounts(basket) + u'.';
}

// "2 синих", "1 красный"
QString SpokenBalls(std::int16_t amount, std::int16_t colour)
{
    const ColourLook& look = LookOf(colour);
    return QString::number(amount) + u' ' + (amount == 1 ? look.spokenOne : look.spokenMany);
}

// "Вы положили 2 синих.", "Компьютер положил 1 красный."
QString SpokenMove(std::int16_t amount, std::int16_t colour, bool byComputer)
{
    QString sentence = byComputer ? QStringLiteral("Компьютер положил") : QStringLiteral("Вы положили");
    if (colour >= Red && colour <= Green)
        sentence += u' ' + SpokenBalls(amount, colour);
    return sentence + u'.';
}

// "Выбрано 2 синих.", "Выбран 1 красный."
QString SpokenChoice(int move)
{
    const std::int16_t amount = MoveAmount(static_cast<std::int16_t>(move));
    return (amount == 1 ? QStringLiteral("Выбран ") : QStringLiteral("Выбрано "))
        + SpokenBalls(amount, MoveColour(static_cast<std::int16_t>(move))) + u'.';
}

// Start-up's word on whose turn it is, and once how to play by keys.
QString SpokenFirstTurn()
{
    return QStringLiteral("Ваш ход. Ход выбирают Ctrl и цифра от 1 до 9, играют Ctrl и Enter.");
}

QString SpokenGameOver()
{
    return QStringLiteral("Игра окончена. Новая игра в меню Игра.");
}

} // namespace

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
    move(DesignedPosition);
    // Until the first write, the history's colour is the window text's,
    // for the player's typing as for a first new-game line.
    lastHistoryColour = centralWidget()->palette().color(QPalette::WindowText);
    QTextCharFormat windowText;
    windowText.setForeground(lastHistoryColour);
    reHistory->setCurrentCharFormat(windowText);
    reHistory->verticalScrollBar()->setAccessibleName(QStringLiteral("Прокрутка истории"));
    connect(reHistory, &RichEdit::InsertRefused, this, [] {
        Application->MessageBox(QStringLiteral("Текст слишком длинный для истории ходов и не вставлен. "
                                               "За один раз можно вставить до %1 знаков.")
                                    .arg(QLocale(QLocale::Russian).toString(RichEdit::MaxInsertLength)),
                                QStringLiteral("Ошибка"), MB_OK);
    });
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
             [this] { announcer->Announce(SpokenGameOver()); });
    announcer = new SpokenAnnouncer(centralWidget());
    Balls = {Shape1, Shape2, Shape3, Shape4, Shape5, Shape6, Shape7, Shape8, Shape9};
    ShowBalls();
    UpdateMoveButtons();
    FirstMover = 0;
}

TForm1::~TForm1() = default;

// --- Board ------------------------------------------------------------------

void TForm1::ShowBalls()
{
    for (int c = Red; c <= Green; ++c) {
        const ColourLook& look = LookOf(c);
        const std::int16_t n = GameBasket.counts[c];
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
    const QString counts = SpokenCounts(GameBasket);
    if (Bevel1->accessibleDescription() != counts)
        Bevel1->setAccessibleDescription(counts);
}

void TForm1::UpdateMoveButtons()
{
    for (int c = Red; c <= Green; ++c) {
        const std::int16_t n = GameBasket.counts[c];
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
    // active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !startSaid) {
        startSaid = true;
        announcer->Announce(SpokenBasket(GameBasket) + u' ' + SpokenFirstTurn());
    }
    QMainWindow::changeEvent(event);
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

void TForm1::N2Click()
{
    bNextStep->setEnabled(true);
    if (!ApplySettings()) {
        GameBasket.FillRandom();
        FirstMover = 0;
    }
    WriteNewGameLine();
    if (FirstMover == 2) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        FirstMover = static_cast<std::int16_t>(std::rand() % 2);
    }
    if (FirstMover == 1)
        ComputerMove();
    ShowBalls();
    UpdateMoveButtons();
    SayTurn();
}

bool TForm1::ApplySettings()
{
    return RunSettingsStep(*fSettings, {FirstMover, StartRed, StartBlue, StartGreen, GameBasket, Computer});
}

void TForm1::bNextStepClick()
{
    // The group is exclusive: at most one button is down.
    const int selected = MoveButtonGroup->checkedId();
    if (selected < 0) {
        Application->MessageBox(QStringLiteral("Выберете ход"), QStringLiteral("Ошибка"), MB_OK);
        return;
    }
    const std::int16_t amount = MoveAmount(static_cast<std::int16_t>(selected));
    const std::int16_t colour = MoveColour(static_cast<std::int16_t>(selected));
    if (!GameBasket.Add(amount, colour)) {
        Application->MessageBox(QStringLiteral("Выберете ход"), QStringLiteral("Ошибка"), MB_OK);
        return;
    }
    ShowBalls();
    UpdateMoveButtons();
    LogMove(amount, colour, false);
    if (!GameBasket.IsFull()) {
        ComputerMove();
        SayTurn();
        return;
    }
    WriteWinBanner();
    AnnounceResult(clRed, QStringLiteral("Вы выиграли!"));
}

void TForm1::ComputerMove()
{
    // "Следующий ход" is off while the computer moves. Nothing else runs
    // meanwhile, so it is switched off only where it stays off: switched
    // off and on again, it would tell a screen reader of two changes that
    // never showed, in the turn's crowd of events.
    std::int16_t amount = 0;
    std::int16_t colour = 0;
    if (!Computer.MakeMove(amount, colour)) {
        bNextStep->setEnabled(false);
        SayTurn();
        Application->MessageBox(QStringLiteral("Не могу сделать ход"), QStringLiteral("Ошибка"), MB_OK);
        return;
    }
    LogMove(amount, colour, true);
    ShowBalls();
    UpdateMoveButtons();
    if (!GameBasket.IsFull())
        return;
    WriteLossBanner();
    AnnounceResult(clBlack, QStringLiteral("Вы проиграли."));
}

void TForm1::AnnounceResult(const QColor& colour, const QString& caption)
{
    SetFontColor(OKBottomDlg->Label1, colour);
    SetCaption(OKBottomDlg->Label1, caption);
    // The last turn is said with the result, before it, as the dialog's
    // alert is read: said on its own, it would come in the same moment as
    // the dialog and could be cut short or lost.
    const QString turn = TakeTurnSaid();
    const QString headline = turn.isEmpty() ? caption : turn + u' ' + caption;
    if (OKBottomDlg->Label1->accessibleName() != headline)
        OKBottomDlg->Label1->setAccessibleName(headline);
    if (OKBottomDlg->ShowModal() != mrOk) {
        bNextStep->setEnabled(false);
        return;
    }
    // Queued rather than nested: games that end before the player moves
    // (the computer first on a basket it fills at once) would otherwise
    // deepen the stack with every "Да".
    QMetaObject::invokeMethod(this, GuardedSlot(this, &TForm1::N2Click), Qt::QueuedConnection);
}

// --- History ----------------------------------------------------------------

void TForm1::LogMove(std::int16_t amount, std::int16_t colour, bool byComputer)
{
    QColor lineColour = clBlack;
    QString line = byComputer ? QStringLiteral("Компьютер : ") : QStringLiteral("Вы : ");
    if (colour >= Red && colour <= Green) {
        lineColour = LookOf(colour).colour;
        line += IntToStr(amount) + u' ' + LookOf(colour).word;
    }
    reHistory->setFocus();
    AppendHistoryLines({line}, lineColour);
    SayLater(SpokenMove(amount, colour, byComputer));
}

void TForm1::WriteNewGameLine()
{
    // No colour of its own: it continues in the colour of the last write.
    AppendHistoryLines({QStringLiteral("Новая игра")}, lastHistoryColour);
    reHistory->setFocus();
    SayLater(QStringLiteral("Новая игра."));
}

void TForm1::WriteWinBanner()
{
    WriteBanner(clFuchsia, QStringLiteral("Вы выиграли !!!!!!!"));
}

void TForm1::WriteLossBanner()
{
    WriteBanner(clBlack, QStringLiteral("Вы проиграли. Ха - ха - ха."));
}

void TForm1::WriteBanner(const QColor& colour, const QString& middleLine)
{
    const QString rule = QStringLiteral("---------------");
    AppendHistoryLines({rule, middleLine, rule}, colour);
    reHistory->setFocus();
}

void TForm1::AppendHistoryLines(std::initializer_list<QString> lines, const QColor& colour)
{
    // The colour and a plain paragraph go with the text itself, so nothing
    // the player typed, pasted or selected in the box changes how the lines
    // come out, and the player's text stays as it is.
    QTextCharFormat format;
    format.setForeground(colour);
    const QTextBlockFormat paragraph;
    QTextCursor cursor(reHistory->document());
    cursor.movePosition(QTextCursor::End);
    // One edit, told to a screen reader as one insertion: an event for
    // every piece would crowd out what it is to say of the turn.
    cursor.beginEditBlock();
    // The text normally ends with an empty line, which the first line fills;
    // when the player has left text on the last line, the lines start below.
    if (cursor.block().length() > 1)
        cursor.insertBlock(paragraph, format);
    else if (cursor.blockFormat() != paragraph)
        cursor.setBlockFormat(paragraph);
    for (const QString& line : lines) {
        cursor.insertText(line, format);
        cursor.insertBlock(paragraph, format);
    }
    cursor.endEditBlock();
    lastHistoryColour = colour;
    // The lines are the record of the run: the player's Undo reaches back
    // to what they typed since, never to what the program wrote.
    reHistory->document()->clearUndoRedoStacks();
    // The caret on the empty line below the newest one, in view.
    reHistory->setTextCursor(cursor);
    reHistory->ensureCursorVisible();
}

// --- Speech -----------------------------------------------------------------

void TForm1::SayLater(const QString& sentence)
{
    turnSentences << sentence;
}

QString TForm1::TakeTurnSaid()
{
    if (turnSentences.isEmpty())
        return {};
    turnSentences << SpokenBasket(GameBasket);
    const QString said = turnSentences.join(u' ');
    turnSentences.clear();
    return said;
}

void TForm1::SayTurn()
{
    const QString said = TakeTurnSaid();
    if (!said.isEmpty())
        announcer->Announce(said);
}

void TForm1::SayChosen(int move)
{
    announcer->Announce(SpokenChoice(move));
}

void TForm1::SayBarred(int move)
{
    if (!bNextStep->isEnabled()) {
        announcer->Announce(SpokenGameOver());
        return;
    }
    // "Нельзя, синих уже 3.", and the move that stays chosen.
    const std::int16_t colour = MoveColour(static_cast<std::int16_t>(move));
    QString said = QStringLiteral("Нельзя, %1 уже %2.").arg(LookOf(colour).spokenMany).arg(GameBasket.counts[colour]);
    const int chosen = MoveButtonGroup->checkedId();
    if (chosen >= 0 && chosen != move) {
        said += u' ' + SpokenChoice(chosen);
        if (!MoveButtons[chosen]->isEnabled())
            said.replace(said.size() - 1, 1, QStringLiteral(", тоже нельзя."));
    }
    announcer->Announce(said);
}
