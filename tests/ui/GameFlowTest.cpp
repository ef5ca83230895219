// The turn sequence without a window: every step the flow has its window
// take, in order, for each way a turn can go.
#include <QTest>

#include <functional>
#include <stdexcept>

#include "game/Basket.h"
#include "game/FirstMover.h"
#include "game/Player.h"
#include "tests/support/FakeCRandom.h"
#include "ui/GameFlow.h"
#include "ui/Wording.h"

namespace {

// Writes down what the flow has its window and its history do, one line a
// step, and answers as told: the settings in use or not (or failing), "Да"
// or not.
class RecordingView : public GameFlow::View, public GameFlow::History {
public:
    // Keeps a reference, so the basket must outlive the view. TakeSettings writes through it, and
    // ShowBoard compares against its address.
    explicit RecordingView(Basket& shown)
        : basket(shown)
    {
    }

    QStringList steps;
    // False makes TakeSettings leave the basket and the first mover alone, and the flow then draws
    // a random start.
    bool settingsInUse = false;
    bool settingsFail = false;
    Counts settingsCounts{};
    std::int16_t settingsFirstMover = PlayerFirst;
    // Points at the variable the flow itself reads. It must be set before a new game with
    // settingsInUse, because TakeSettings writes through it without a null check.
    std::int16_t* firstMover = nullptr;
    bool playAgain = false;

    // The board drawn is the one of the basket handed, which must be the
    // flow's own. A draw of the board as it already stands shows the
    // player nothing, and is not written down.
    void ShowBoard(const Basket& shown) override
    {
        // The three counts stand side by side without separators, in the order red, blue, green:
        // 3, 2 and 0 give "board 320". A copy of the basket with equal counts still gets the
        // suffix, since addresses are compared, and so fails the expected steps.
        const QString board =
            QStringLiteral("board %1%2%3").arg(shown.counts[0]).arg(shown.counts[1]).arg(shown.counts[2])
            + (&shown == &basket ? QString() : QStringLiteral(" of another basket"));
        // Only the latest board is compared. The first draw is written down in any case because
        // lastBoard starts empty, and a return to an earlier board would be written down again.
        if (board != lastBoard)
            steps << board;
        lastBoard = board;
    }
    void EnableNextStep(bool enabled) override { steps << (enabled ? QStringLiteral("on") : QStringLiteral("off")); }
    void WriteNewGameLine() override { steps << QStringLiteral("new game line"); }
    void LogMove(std::int16_t amount, std::int16_t colour, bool byComputer) override
    {
        steps << QStringLiteral("%1 %2 %3").arg(byComputer ? "computer" : "player").arg(amount).arg(colour);
    }
    void WriteBanner(Outcome outcome) override
    {
        steps << (outcome == Outcome::PlayerWon ? QStringLiteral("win banner") : QStringLiteral("loss banner"));
    }
    void Tell(const QString& message) override { steps << QStringLiteral("tell ") + message; }
    bool TakeSettings() override
    {
        // Written down before the failure below, so the steps show that the flow got as far as
        // asking for the settings.
        steps << QStringLiteral("settings");
        if (settingsFail)
            throw std::runtime_error("not a whole number");
        // Reached only when the settings did not fail, so a failure leaves both the basket and the
        // first mover as they were.
        if (settingsInUse) {
            basket.counts = settingsCounts;
            *firstMover = settingsFirstMover;
        }
        return settingsInUse;
    }
    bool AskToPlayAgain(Outcome outcome, const QString& lastTurnSaid) override
    {
        // Both values go into a single arg call, which fills the markers in one pass. A percent
        // marker inside the sentence would therefore stay as it is.
        steps << QStringLiteral("ask %1: %2").arg(outcome == Outcome::PlayerWon ? "won" : "lost", lastTurnSaid);
        return playAgain;
    }
    void StartNewGameLater() override { steps << QStringLiteral("new game later"); }
    void Say(const QString& sentence) override { steps << QStringLiteral("say ") + sentence; }
    void SayOnReturn(const QString& sentence) override { steps << QStringLiteral("say on return ") + sentence; }

private:
    Basket& basket;
    QString lastBoard;
};

// One game wired up as the flow needs it. Members are built in the order declared, so the basket,
// the computer, the first mover and the view exist before the flow takes references to them; keep
// flow last. A copy would still refer to the first game's members.
struct Game {
    Basket basket;
    Player computer{&basket, 5};
    std::int16_t firstMover = PlayerFirst;
    RecordingView view{basket};
    // The view is passed twice, as window and as history, so the steps of both land in one list
    // and their order relative to each other is checked too.
    GameFlow flow{basket, computer, firstMover, view, view};

    Game(Counts counts, std::int16_t depth)
    {
        basket.counts = counts;
        computer.SetDepth(depth);
        view.firstMover = &firstMover;
    }
};

} // namespace

class GameFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row, as cleanup runs after it, so numbers scripted for one row cannot
    // reach the next.
    void init() { fake_crand::Reset(); }
    void cleanup() { fake_crand::Reset(); }

    void eachTurnTakesItsStepsInOrder_data()
    {
        QTest::addColumn<Counts>("start");
        QTest::addColumn<int>("depth");
        // Index of the chosen move. In these rows 0 is one red ball, 3 one blue and 6 one green;
        // -1 means that nothing is chosen.
        QTest::addColumn<int>("move");
        QTest::addColumn<bool>("playAgain");
        QTest::addColumn<QStringList>("steps");
        const QString basket = QStringLiteral("В корзине красных %1 из 3, синих %2, зелёных %3.");
        // The computer takes the first of its best moves.
        QTest::newRow("the computer answers") << Counts{0, 0, 0} << 1 << 0 << false
            << QStringList{"board 100", "player 1 0", "off", "computer 1 0", "board 200", "on",
                           "say Вы положили 1 красный. Компьютер положил 1 красный. " + basket.arg(2).arg(0).arg(0)};
        // One green ball takes 3/3/2 to 3/3/3, so the computer gets no turn. The sentence about
        // the turn goes into the question instead of a separate "say", and declining switches the
        // next step off.
        QTest::newRow("the player fills the basket") << Counts{3, 3, 2} << 5 << 6 << false
            << QStringList{"board 333", "player 1 2", "win banner",
                           "ask won: Вы положили 1 зелёный. " + basket.arg(3).arg(3).arg(3), "off",
                           "say on return Игра окончена. Новая игра в меню Игра."};
        QTest::newRow("the player fills it, then «Да»") << Counts{3, 3, 2} << 5 << 6 << true
            << QStringList{"board 333", "player 1 2", "win banner",
                           "ask won: Вы положили 1 зелёный. " + basket.arg(3).arg(3).arg(3), "new game later"};
        // After the player's blue ball only green has room, and three balls fill it. The next step
        // comes back on before the loss banner and goes off again once a new game is declined.
        QTest::newRow("the computer fills it with three") << Counts{3, 2, 0} << 5 << 3 << false
            << QStringList{"board 330", "player 1 1", "off", "computer 3 2", "board 333", "on", "loss banner",
                           "ask lost: Вы положили 1 синий. Компьютер положил 3 зелёных. " + basket.arg(3).arg(3).arg(3),
                           "off", "say on return Игра окончена. Новая игра в меню Игра."};
        // A refused move leaves a single message: no board, no history line, and the next step is
        // not switched off.
        QTest::newRow("no move chosen") << Counts{0, 0, 0} << 5 << -1 << false
            << QStringList{"tell " + ChooseAMoveText};
        // Index 3 is one blue ball, but blue already holds 3.
        QTest::newRow("a move that no longer fits") << Counts{0, 3, 0} << 5 << 3 << false
            << QStringList{"tell " + ChooseAMoveText};
        // A start count above 3 leaves the computer nothing to play once
        // the other colours are full.
        QTest::newRow("the computer finds no move") << Counts{2, 3, 4} << 5 << 0 << false
            << QStringList{"board 334", "player 1 0", "off",
                           "say Вы положили 1 красный. " + basket.arg(3).arg(3).arg(4), "tell Не могу сделать ход"};
    }

    void eachTurnTakesItsStepsInOrder()
    {
        QFETCH(Counts, start);
        QFETCH(int, depth);
        QFETCH(int, move);
        QFETCH(bool, playAgain);
        QFETCH(QStringList, steps);
        // Must come before PlayerMove, where the computer chooses among equally good moves.
        fake_crand::Script({0});
        Game game(start, static_cast<std::int16_t>(depth));
        game.view.playAgain = playAgain;
        game.flow.PlayerMove(move);
        // Compares the whole list, so an extra, missing or swapped step fails the row.
        QCOMPARE(game.view.steps, steps);
    }

    void eachNewGameTakesItsStepsInOrder_data()
    {
        QTest::addColumn<bool>("settings");
        QTest::addColumn<Counts>("start");
        // Held as int, so the rows cast their constants: Qt Test requires a cell's type to match
        // its column's.
        QTest::addColumn<int>("firstMover");
        // What rand() yields after each seeding: the random start's three
        // counts, then the first mover's draw.
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<int>("firstMoverAfter");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("random, the player first") << false << Counts{} << int(ComputerFirst) << QList<int>{2, 1, 0}
            << int(PlayerFirst)
            << QStringList{"on", "settings", "new game line", "board 210",
                           "say Новая игра. В корзине красных 2 из 3, синих 1, зелёных 0. Ваш ход."};
        // On 3/2/0 two green balls are the computer's one best move.
        QTest::newRow("settings, the computer first") << true << Counts{3, 2, 0} << int(ComputerFirst)
            << QList<int>{0} << int(ComputerFirst)
            << QStringList{"on", "settings", "new game line", "off", "computer 2 2", "board 322", "on",
                           "say Новая игра. Компьютер положил 2 зелёных. В корзине красных 3 из 3, синих 2, зелёных 2. "
                           "Ваш ход."};
        // A draw of 4 gives the player the first move, and the drawn result replaces RandomFirst
        // in the flow's variable.
        QTest::newRow("settings, drawn: the player") << true << Counts{1, 1, 1} << int(RandomFirst) << QList<int>{4}
            << int(PlayerFirst)
            << QStringList{"on", "settings", "new game line", "board 111",
                           "say Новая игра. В корзине красных 1 из 3, синих 1, зелёных 1. Ваш ход."};
        // A draw of 5 picks the computer. Two green balls turn 3/2/0 into 3/2/2, leaving room for
        // one blue and one green: the player can fill only one of them, and the computer takes the
        // last.
        QTest::newRow("settings, drawn: the computer") << true << Counts{3, 2, 0} << int(RandomFirst)
            << QList<int>{5} << int(ComputerFirst)
            << QStringList{"on", "settings", "new game line", "off", "computer 2 2", "board 322", "on",
                           "say Новая игра. Компьютер положил 2 зелёных. В корзине красных 3 из 3, синих 2, зелёных 2. "
                           "Ваш ход."};
        // The result dialog comes before the new game has drawn its board.
        QTest::newRow("settings, the computer fills it at once") << true << Counts{3, 3, 1} << int(ComputerFirst)
            << QList<int>{0} << int(ComputerFirst)
            << QStringList{"on", "settings", "new game line", "off", "computer 2 2", "board 333", "on", "loss banner",
                           "ask lost: Новая игра. Компьютер положил 2 зелёных. В корзине красных 3 из 3, синих 3, "
                           "зелёных 3.",
                           "off", "say on return Игра окончена. Новая игра в меню Игра."};
        // With no room left there is no computer move, banner or question. The board is first
        // drawn at the very end, so here that draw does show up in the steps.
        QTest::newRow("settings, full, the computer first") << true << Counts{3, 3, 3} << int(ComputerFirst)
            << QList<int>{0} << int(ComputerFirst)
            << QStringList{"on", "settings", "new game line", "off",
                           "say Новая игра. В корзине красных 3 из 3, синих 3, зелёных 3.", "tell Не могу сделать ход",
                           "board 333"};
    }

    void eachNewGameTakesItsStepsInOrder()
    {
        QFETCH(bool, settings);
        QFETCH(Counts, start);
        QFETCH(int, firstMover);
        QFETCH(QList<int>, draws);
        QFETCH(int, firstMoverAfter);
        QFETCH(QStringList, steps);
        Game game({0, 0, 0}, 5);
        game.view.settingsInUse = settings;
        game.view.settingsCounts = start;
        game.view.settingsFirstMover = static_cast<std::int16_t>(firstMover);
        fake_crand::Script(std::vector<int>(draws.cbegin(), draws.cend()));
        // Set apart from the settings' value, because without settings it is what stood before the
        // new game. The random row starts from ComputerFirst and must end at PlayerFirst.
        game.firstMover = static_cast<std::int16_t>(firstMover);
        game.flow.NewGame();
        QCOMPARE(game.view.steps, steps);
        QCOMPARE(game.firstMover, firstMoverAfter);
    }

    // A text of the dialog that is no whole number stops the new game after
    // "Следующий ход" is on: the basket, the history and the board stay.
    void failedSettingsStopTheNewGame()
    {
        Game game({1, 0, 2}, 5);
        game.view.settingsFail = true;
        // The exception has to pass through NewGame to its caller.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, game.flow.NewGame());
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(game.view.steps, (QStringList{"on", "settings"}));
        QCOMPARE(game.basket.counts, (Counts{1, 0, 2}));
    }
};

// Runs the tests without creating an application object, which suffices because the recording view
// stands in for the window.
QTEST_APPLESS_MAIN(GameFlowTest)
#include "GameFlowTest.moc"
