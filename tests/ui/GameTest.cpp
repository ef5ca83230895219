/*
 * Plays turns through the main window's own controls and checks what the player would see and what
 * the basket holds. A fresh program is built for each test, which then sets a known basket,
 * scripts the random draws where they matter and notes the next history line before acting. The
 * lines from that mark on are read back and compared with the basket counts, colours and button
 * states. Answers to dialogs are queued in a ModalDriver before the press that opens them, because
 * that press may not return until the dialog closes.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTest>

#include <optional>

#include "tests/ui/UiTestSupport.h"

namespace {

// Two passes, so that work queued by handlers during the first is delivered in the second before a
// test reads the result.
void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class GameTest : public ProgramTest {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every test and every data row, so no row inherits the basket, the
    // checked move or the history colour of the one before. The window has to be active because
    // some tests check keyboard focus.
    void init()
    {
        program.emplace();
        fake_crand::SetNow(1000);
        QVERIFY(ShowMainWindowActive());
    }

    // Runs after a failed test too, so the next emplace() starts with no program left over.
    void cleanup() { program.reset(); }

    // Nothing has been pressed or written yet.
    void startOfTheRun()
    {
        QVERIFY(Form1->reHistory->toPlainText().isEmpty());
        for (QToolButton* b : Form1->MoveButtons)
            QVERIFY(!b->isChecked());

        // The first write of the run takes the window-text colour.
        Form1->N2->trigger();
        // The history was empty, so paragraph 0 is the first line written. Comparing the joined
        // texts also proves that nothing else was written.
        const auto lines = HistoryLinesSince(0);
        QCOMPARE(Texts(lines), QStringLiteral("Новая игра"));
        QCOMPARE(lines[0].Colour(), Form1->palette().color(QPalette::WindowText));
        QVERIFY(Form1->reHistory->textCursor().atEnd());
        // The write ends with its own line break, which leaves an empty last paragraph for the
        // next write.
        QVERIFY(Form1->reHistory->toPlainText().endsWith(u'\n'));
    }

    void playerMovesAndTheComputerAnswers()
    {
        // Moves are numbered from 0, three amounts to a colour: red 0 to 2, blue 3 to 5, green 6
        // to 8. Move 4 is therefore two blue balls.
        SetUpGame({0, 0, 0});
        fake_crand::Script({1});
        // Taken after the set-up, so that any lines written by it stay out of the comparison.
        const int mark = NextHistoryLine();
        ClickMove(4);
        Form1->bNextStep->click();

        const auto lines = HistoryLinesSince(mark);
        QCOMPARE(lines.size(), std::size_t{2});
        QCOMPARE(lines[0].text, QStringLiteral("Вы : 2 синий(х)"));
        QCOMPARE(lines[0].Colour(), clBlue);
        // The computer's move is in the basket, in its colour, on the board.
        const std::optional<MoveLine> answer = ParseMoveLine(lines[1].text);
        QVERIFY(answer && answer->byComputer);
        // In the order of the colour numbers: 0 red, 1 blue, 2 green.
        const QColor colours[] = {clRed, clBlue, clGreen};
        QCOMPARE(lines[1].Colour(), colours[answer->colour]);
        // The computer's choice is not fixed here, so the expected basket is built from the line
        // it wrote. If that line says one red ball, 0/2/0 becomes 1/2/0.
        Counts expected{0, 2, 0};
        expected[answer->colour] += answer->amount;
        QCOMPARE(GameBasket.counts, expected);
        QVERIFY(Form1->bNextStep->isEnabled());
        // The buttons' names count from 1, so sbStep5 is move 4. It stays checked after the turn,
        // ready to be played again.
        QVERIFY(Form1->sbStep5->isChecked());
        QVERIFY(Form1->reHistory->hasFocus());
    }

    void theSameMovePlaysAgainWhileItFits()
    {
        // At depth 1 every fitting move is equally good and the draw is 2:
        // the third fitting move, one blue ball on 1/0/0, two on 2/1/0.
        SetUpGame({0, 0, 0}, 1);
        fake_crand::Script({2});
        ClickMove(0);
        Form1->bNextStep->click();
        // The player's red ball makes 1/0/0. The moves that fit are then 1 red, 2 red, 1 blue and
        // so on; draw 2, counted from 0, adds one blue.
        QCOMPARE(GameBasket.counts, (Counts{1, 1, 0}));
        const int mark = NextHistoryLine();
        // No new ClickMove: move 0 is still checked and is played again, giving 2/1/0. Now 1 red,
        // 1 blue and 2 blue fit, and draw 2 takes the last of them, giving 2/3/0.
        Form1->bNextStep->click();
        QCOMPARE(Texts(HistoryLinesSince(mark)), QStringLiteral("Вы : 1 красный(х)|Компьютер : 2 синий(х)"));
        QCOMPARE(GameBasket.counts, (Counts{2, 3, 0}));
    }

    // "Следующий ход" with no move to play says so, and nothing else
    // happens: the basket, the history and the turn stay.
    void aMoveThatCannotBePlayedIsRefused_data()
    {
        // -1 stands for no move. It is also what QButtonGroup::checkedId() returns when no button
        // is checked, so the same value serves for the final comparison.
        QTest::addColumn<int>("chosen");
        QTest::addColumn<Counts>("basket");
        QTest::newRow("none chosen since the start") << -1 << Counts{1, 0, 2};
        // Move 8 is three green balls; with one already there they would make four, over the limit
        // of three.
        QTest::newRow("the chosen move no longer fits") << 8 << Counts{0, 0, 1};
        QTest::newRow("a full basket") << 0 << Counts{3, 3, 3};
    }

    void aMoveThatCannotBePlayedIsRefused()
    {
        QFETCH(int, chosen);
        QFETCH(Counts, basket);
        // The move is chosen on an empty basket, where all nine fit, and the basket under test is
        // put in afterwards. That is how a checked move comes to be one that no longer fits.
        if (chosen >= 0) {
            SetUpGame({0, 0, 0});
            ClickMove(chosen);
        }
        SetUpGame(basket);
        ModalDriver driver;
        driver.ExpectClick(QStringLiteral("OK"));
        const int mark = NextHistoryLine();
        Form1->bNextStep->click();
        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].caption, ErrorCaption);
        QCOMPARE(driver.seen[0].text, ChooseAMoveText);
        QCOMPARE(GameBasket.counts, basket);
        // The next free line has not moved, so neither a player's move nor an answer was written.
        QCOMPARE(NextHistoryLine(), mark);
        QVERIFY(Form1->bNextStep->isEnabled());
        // The refusal leaves the choice as it was, including no choice at all.
        QCOMPARE(Form1->MoveButtonGroup->checkedId(), chosen);
    }

    // Two ways to decline another game; both have to leave the finished game on the board.
    void playerFillsTheBasketAndWins_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Нет") << "Нет";
        QTest::newRow("close box") << "close";
    }

    void playerFillsTheBasketAndWins()
    {
        QFETCH(QString, answer);
        // One green ball is missing, and move 6 is exactly one green ball.
        SetUpGame({3, 3, 2});
        ClickMove(6);
        ModalDriver driver;
        QString caption;
        QColor colour;
        // The label is read while the dialog is open and compared after the click. The lambda
        // holds references to these locals, so the dialog has to be answered before the function
        // returns.
        driver.Expect([&](QWidget* window) {
            caption = OKBottomDlg->Label1->text();
            colour = FontColor(OKBottomDlg->Label1);
            if (answer == QLatin1String("close"))
                window->close();
            else
                FindButton(window, answer)->click();
        });
        const int mark = NextHistoryLine();
        Form1->bNextStep->click();
        Settle();

        const auto lines = HistoryLinesSince(mark);
        QCOMPARE(Texts(lines), QStringLiteral("Вы : 1 зелёный(х)|---------------|Вы выиграли !!!!!!!|---------------"));
        QCOMPARE(lines[0].Colour(), clGreen);
        for (int i = 1; i < 4; ++i)
            QCOMPARE(lines[i].Colour(), clFuchsia);
        QCOMPARE(caption, QStringLiteral("Вы выиграли!"));
        QCOMPARE(colour, clRed);
        // Game over: the full basket stays, nothing can be played.
        QVERIFY(GameBasket.IsFull());
        QVERIFY(!Form1->bNextStep->isEnabled());
        for (QToolButton* b : Form1->MoveButtons)
            QVERIFY(!b->isEnabled());
    }

    void yesAfterAWinStartsTheNextGameInFuchsia()
    {
        SetUpGame({3, 3, 2});
        ClickMove(6);
        ModalDriver driver;
        driver.ExpectClick(QStringLiteral("Да"));
        // Each draw is taken modulo 3 for one colour: 4, 2, 0 give 1 red, 2 blue, 0 green.
        fake_crand::Script({4, 2, 0});
        const int mark = NextHistoryLine();
        Form1->bNextStep->click();
        Settle();
        const auto lines = HistoryLinesSince(mark);
        // The winning move, three banner lines and the new game's line. The last has no colour of
        // its own and takes the banner's fuchsia.
        QCOMPARE(lines.size(), std::size_t{5});
        QCOMPARE(lines[4].text, QStringLiteral("Новая игра"));
        QCOMPARE(lines[4].Colour(), clFuchsia);
        QCOMPARE(GameBasket.counts, (Counts{1, 2, 0}));
        QVERIFY(Form1->bNextStep->isEnabled());
        // The choice made in the won game carries over, and its button, disabled at the end of
        // that game, works again.
        QVERIFY(Form1->sbStep7->isChecked());
        QVERIFY(Form1->sbStep7->isEnabled());
    }

    void computerFillsTheBasketAndWins()
    {
        // The last argument, 1, lets the computer move first. One green ball is the single move
        // that fits 3/3/2, so starting the game is enough to lose it.
        UseSettings(QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("2"), 1);
        ModalDriver driver;
        QString caption;
        QColor colour;
        driver.Expect([&](QWidget* window) {
            caption = OKBottomDlg->Label1->text();
            colour = FontColor(OKBottomDlg->Label1);
            QCOMPARE(window->focusWidget(), OKBottomDlg->OKBtn);
            // Escape counts as declining, although the focus is on OKBtn: no further game starts
            // and the button stays disabled.
            QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        });
        const int mark = NextHistoryLine();
        Form1->N2->trigger();
        Settle();
        const auto lines = HistoryLinesSince(mark);
        QCOMPARE(Texts(lines),
                 QStringLiteral("Новая игра|Компьютер : 1 зелёный(х)|---------------|Вы проиграли. Ха - ха - ха.|---------------"));
        QCOMPARE(lines[1].Colour(), clGreen);
        for (int i = 2; i < 5; ++i)
            QCOMPARE(lines[i].Colour(), clBlack);
        QCOMPARE(caption, QStringLiteral("Вы проиграли."));
        QCOMPARE(colour, clBlack);
        QVERIFY(!Form1->bNextStep->isEnabled());
        QVERIFY(GameBasket.IsFull());

        // The next game's line follows in black; a win then shows red again.
        fSettings->cbUseSettings->setChecked(false);
        const int next = NextHistoryLine();
        Form1->N2->trigger();
        QCOMPARE(HistoryLinesSince(next)[0].Colour(), clBlack);
        // The same label now has to go from the black of the loss back to red.
        SetUpGame({3, 3, 2});
        ClickMove(6);
        driver.ExpectClick(QStringLiteral("Нет"));
        Form1->bNextStep->click();
        QCOMPARE(OKBottomDlg->Label1->text(), QStringLiteral("Вы выиграли!"));
        QCOMPARE(FontColor(OKBottomDlg->Label1), clRed);
    }

    void manyGamesLostAtOnceKeepTheStackFlat()
    {
        // Every game started from these settings is lost on the computer's first move, so each
        // "Да" leads straight to the next dialog.
        UseSettings(QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("2"), 1);
        ModalDriver driver;
        std::vector<std::uintptr_t> frames;
        // Each game nested in the last takes some 200 bytes of stack more
        // (about 60 KiB over these games); run one after the other, the
        // answers all stand within a few hundred bytes.
        const int games = 300;
        for (int i = 0; i < games; ++i) {
            driver.Expect([&](QWidget* window) {
                // Sampled inside the answer, where the depth of the calls that opened this dialog
                // shows.
                frames.push_back(StackPosition());
                FindButton(window, QStringLiteral("Да"))->click();
            });
        }
        // Ends the chain: 300 games follow a "Да", so with the first there are 301.
        driver.ExpectClick(QStringLiteral("Нет"));
        const int mark = NextHistoryLine();
        Form1->N2->trigger();
        QVERIFY(driver.WaitUntilAnswered(60));
        Settle();

        QCOMPARE(frames.size(), std::size_t{games});
        const auto [low, high] = std::minmax_element(frames.begin(), frames.end());
        // The limit of 16 KiB lies well above the few hundred bytes of games run in turn and well
        // below the 60 KiB of nested ones.
        QVERIFY2(*high - *low < 16 * 1024, "each new game ran nested in the last one");
        // Five lines a game: the start, the move and three of banner, 1505 in all.
        QCOMPARE(static_cast<int>(HistoryLinesSince(mark).size()), (games + 1) * 5);
        QVERIFY(!Form1->bNextStep->isEnabled());
    }

    void randomFirstMoverIsDrawnAtTheStart_data()
    {
        QTest::addColumn<int>("draw");
        QTest::addColumn<int>("firstMover");
        QTest::newRow("even: the player") << 6 << 0;
        QTest::newRow("odd: the computer") << 7 << 1;
    }

    void randomFirstMoverIsDrawnAtTheStart()
    {
        QFETCH(int, draw);
        QFETCH(int, firstMover);
        // A last argument of 2 leaves the first mover to the draw, whose parity decides: 6 gives
        // 0, the player, and 7 gives 1, the computer.
        UseSettings(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), 2);
        fake_crand::Script({draw});
        const int mark = NextHistoryLine();
        Form1->N2->trigger();
        QCOMPARE(FirstMover, firstMover);
        const auto lines = HistoryLinesSince(mark);
        // The start line, and one more when the computer has opened the game.
        QCOMPARE(lines.size(), std::size_t(1 + firstMover));
        if (firstMover == 1)
            QVERIFY(lines[1].text.startsWith(QStringLiteral("Компьютер : ")));
        QVERIFY(Form1->bNextStep->isEnabled());
    }

    void theComputerCannotMove_data()
    {
        QTest::addColumn<QString>("red");
        QTest::newRow("full basket") << "3";
        // Settings go into the basket unclamped, so a count can exceed three; that colour then
        // takes no ball, just like a full one.
        QTest::newRow("red above three") << "25";
    }

    void theComputerCannotMove()
    {
        QFETCH(QString, red);
        UseSettings(red, QStringLiteral("3"), QStringLiteral("3"), 1);
        ModalDriver driver;
        driver.ExpectClick(QStringLiteral("OK"));
        const int mark = NextHistoryLine();
        Form1->N2->trigger();
        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].text, QStringLiteral("Не могу сделать ход"));
        QCOMPARE(driver.seen[0].caption, QStringLiteral("Ошибка"));
        // No banner follows: the game ends with neither side having won, and the controls are
        // disabled as after a finished game.
        QCOMPARE(Texts(HistoryLinesSince(mark)), QStringLiteral("Новая игра"));
        QCOMPARE(GameBasket.counts, (Counts{static_cast<std::int16_t>(red.toInt()), 3, 3}));
        QVERIFY(!Form1->bNextStep->isEnabled());
        for (QToolButton* b : Form1->MoveButtons)
            QVERIFY(!b->isEnabled());
    }

    void newGameWithoutSettingsIsRandomWithThePlayerFirst()
    {
        fSettings->cbUseSettings->setChecked(false);
        // The computer as first mover and a depth of 7 are set on purpose, to show that an
        // unchecked cbUseSettings ignores the one and leaves the other alone.
        fSettings->rbComputer->setChecked(true);
        Computer.SetDepth(7);
        for (int draw = 0; draw < 9; ++draw) {
            // Draw 4, for example, scripts 4, 5, 6 and so gives the basket 1/2/0.
            fake_crand::Script({draw, draw + 1, draw + 2});
            const int mark = NextHistoryLine();
            Form1->N2->trigger();
            QCOMPARE(Texts(HistoryLinesSince(mark)), QStringLiteral("Новая игра"));
            QCOMPARE(GameBasket.counts, (Counts{std::int16_t(draw % 3), std::int16_t((draw + 1) % 3), std::int16_t((draw + 2) % 3)}));
            QCOMPARE(FirstMover, 0);
            QCOMPARE(Computer.Depth(), 7);
        }
    }

    void newGameLinesTakeTheColourOfTheLastMove()
    {
        fSettings->cbUseSettings->setChecked(false);
        SetUpGame({0, 0, 0});
        TForm1TestAccess::History().LogMove(3, Green, true);
        // 7 is none of the three colours: the line stops after "Вы : " and turns black, which the
        // next two games inherit.
        TForm1TestAccess::History().LogMove(2, 7, false);
        const int mark = NextHistoryLine();
        Form1->N2->trigger();
        Form1->N2->trigger();
        TForm1TestAccess::History().LogMove(3, Green, true);
        Form1->N2->trigger();
        // Two lines back from the mark, to take in both moves logged before it.
        const auto lines = HistoryLinesSince(mark - 2);
        QCOMPARE(Texts(lines), QStringLiteral("Компьютер : 3 зелёный(х)|Вы : |Новая игра|Новая игра|Компьютер : 3 зелёный(х)|Новая игра"));
        const QColor colours[] = {clGreen, clBlack, clBlack, clBlack, clGreen, clGreen};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(lines[i].Colour(), colours[i]);
    }

    void aWriteNeverRecoloursTheSelection()
    {
        SetUpGame({0, 0, 0});
        TForm1TestAccess::History().LogMove(1, Red, false);
        const QColor firstLine = HistoryLinesSince(0).front().Colour();
        QTextCursor cursor(Form1->reHistory->document());
        // A new cursor stands at the start of the document, so this selects the first three
        // characters of the first line. A write that set its colour on the current selection would
        // change them.
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 3);
        Form1->reHistory->setTextCursor(cursor);
        const int mark = NextHistoryLine();
        TForm1TestAccess::History().LogMove(2, Blue, false);
        QCOMPARE(HistoryLinesSince(0).front().Colour(), firstLine);
        QCOMPARE(HistoryLinesSince(mark).back().Colour(), clBlue);
        QVERIFY(Form1->reHistory->textCursor().atEnd());
    }

    void enterPressesNextStepUnlessTheHistoryTakesIt()
    {
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        SetUpGame({0, 0, 0});
        ClickMove(0);
        Form1->reHistory->setFocus();
        const QString before = Form1->reHistory->toPlainText();
        QTest::keyClick(Form1->reHistory, Qt::Key_Return);
        // A move was chosen and fits, so an unchanged basket shows that Return went to the history
        // and did not press the button.
        QCOMPARE(GameBasket.counts, (Counts{0, 0, 0}));
        QCOMPARE(Form1->reHistory->toPlainText(), before + u'\n');

        Form1->bNextStep->setFocus();
        const int mark = NextHistoryLine();
        QTest::keyClick(Form1->bNextStep, Qt::Key_Return);
        QCOMPARE(HistoryLinesSince(mark).front().text, QStringLiteral("Вы : 1 красный(х)"));

        // A disabled "Следующий ход" takes no Enter.
        Form1->bNextStep->setEnabled(false);
        // With the focus on the window itself, neither the history nor the button handles the key
        // first.
        Form1->setFocus();
        const int after = NextHistoryLine();
        QTest::keyClick(Form1, Qt::Key_Return);
        QCOMPARE(NextHistoryLine(), after);
    }
private:
    // Optional, so that init() and cleanup() decide when the program is built and destroyed, not
    // the test object's own lifetime.
    std::optional<FreshProgram> program;
};

QTEST_MAIN(GameTest)
#include "GameTest.moc"
