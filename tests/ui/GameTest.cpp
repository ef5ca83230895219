#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <optional>

#include "tests/ui/UiTestSupport.h"

namespace {

struct Line {
    QString text;
    QColor colour;
};

// The number of the empty last line, where the next write goes.
int BlockCount()
{
    return Form1->reHistory->document()->blockCount() - 1;
}

// The lines written from line `from` on, without the empty line the caret
// stands on. A line of more than one colour shows an invalid colour.
std::vector<Line> LinesSince(int from)
{
    std::vector<Line> lines;
    const QTextDocument* doc = Form1->reHistory->document();
    for (int n = from; n < doc->blockCount() - 1; ++n) {
        const QTextBlock block = doc->findBlockByNumber(n);
        QColor colour;
        bool first = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QColor c = it.fragment().charFormat().foreground().color();
            colour = first || c == colour ? c : QColor();
            first = false;
        }
        lines.push_back({block.text(), colour});
    }
    return lines;
}

QString Texts(const std::vector<Line>& lines)
{
    QStringList texts;
    for (const Line& l : lines)
        texts << l.text;
    return texts.join(u'|');
}

using Counts = std::array<std::int16_t, 3>;

// A game in progress on the given basket, the player to move.
void SetUpGame(Counts counts, std::int16_t depth = 5)
{
    Computer.SetDepth(depth);
    GameBasket.counts = counts;
    TForm1TestAccess::ShowBalls();
    TForm1TestAccess::UpdateMoveButtons();
    Form1->bNextStep->setEnabled(true);
}

void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class GameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        program.emplace();
        fake_crand::SetNow(1000);
        Form1->show();
        QApplication::setActiveWindow(Form1);
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    void cleanup() { program.reset(); }

    // Nothing has been pressed or written yet.
    void startOfTheRun()
    {
        QVERIFY(Form1->reHistory->toPlainText().isEmpty());
        for (QToolButton* b : Form1->MoveButtons)
            QVERIFY(!b->isChecked());
        ModalDriver driver;
        driver.ExpectClick(QStringLiteral("OK"));
        const Counts before = GameBasket.counts;
        Form1->bNextStep->click();
        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].caption, QStringLiteral("Ошибка"));
        QCOMPARE(driver.seen[0].text, QStringLiteral("Выберете ход"));
        QCOMPARE(GameBasket.counts, before);
        QVERIFY(Form1->reHistory->toPlainText().isEmpty());

        // The first write of the run takes the window-text colour.
        Form1->N2->trigger();
        const auto lines = LinesSince(0);
        QCOMPARE(Texts(lines), QStringLiteral("Новая игра"));
        QCOMPARE(lines[0].colour, Form1->palette().color(QPalette::WindowText));
        QVERIFY(Form1->reHistory->textCursor().atEnd());
        QVERIFY(Form1->reHistory->toPlainText().endsWith(u'\n'));
        QCOMPARE(driver.unexpected, 0);
    }

    void playerMovesAndTheComputerAnswers()
    {
        SetUpGame({0, 0, 0});
        fake_crand::Script({1});
        const int mark = BlockCount();
        ClickMove(4);
        Form1->bNextStep->click();

        const auto lines = LinesSince(mark);
        QCOMPARE(lines.size(), std::size_t{2});
        QCOMPARE(lines[0].text, QStringLiteral("Вы : 2 синий(х)"));
        QCOMPARE(lines[0].colour, BlueRgb);
        QVERIFY(lines[1].text.startsWith(QStringLiteral("Компьютер : ")));
        // The computer's move is in the basket, in its colour, on the board.
        Counts expected{0, 2, 0};
        const QStringList words{QStringLiteral("красный(х)"), QStringLiteral("синий(х)"), QStringLiteral("зелёный(х)")};
        const QColor colours[] = {RedRgb, BlueRgb, GreenRgb};
        int played = -1;
        for (int c = 0; c < 3; ++c) {
            if (lines[1].text.endsWith(words[c]))
                played = c;
        }
        QVERIFY(played >= 0);
        QCOMPARE(lines[1].colour, colours[played]);
        expected[played] += static_cast<std::int16_t>(lines[1].text.mid(12, 1).toInt());
        QCOMPARE(GameBasket.counts, expected);
        QVERIFY(Form1->bNextStep->isEnabled());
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
        QCOMPARE(GameBasket.counts, (Counts{1, 1, 0}));
        const int mark = BlockCount();
        Form1->bNextStep->click();
        QCOMPARE(Texts(LinesSince(mark)), QStringLiteral("Вы : 1 красный(х)|Компьютер : 2 синий(х)"));
        QCOMPARE(GameBasket.counts, (Counts{2, 3, 0}));
    }

    void aSelectionThatNoLongerFitsIsRefused()
    {
        SetUpGame({0, 0, 0});
        ClickMove(8);
        SetUpGame({0, 0, 1});
        QVERIFY(!Form1->sbStep9->isEnabled());
        QVERIFY(Form1->sbStep9->isChecked());
        ModalDriver driver;
        driver.ExpectClick(QStringLiteral("OK"));
        const int mark = BlockCount();
        Form1->bNextStep->click();
        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].text, QStringLiteral("Выберете ход"));
        QCOMPARE(GameBasket.counts, (Counts{0, 0, 1}));
        QCOMPARE(BlockCount(), mark);
        QVERIFY(Form1->bNextStep->isEnabled());
    }

    void playerFillsTheBasketAndWins_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Нет") << "Нет";
        QTest::newRow("close box") << "close";
    }

    void playerFillsTheBasketAndWins()
    {
        QFETCH(QString, answer);
        SetUpGame({3, 3, 2});
        ClickMove(6);
        ModalDriver driver;
        QString caption;
        QColor colour;
        driver.Expect([&](QWidget* window) {
            caption = OKBottomDlg->Label1->text();
            colour = FontColor(OKBottomDlg->Label1);
            if (answer == QLatin1String("close"))
                window->close();
            else
                FindButton(window, answer)->click();
        });
        const int mark = BlockCount();
        Form1->bNextStep->click();
        Settle();

        const auto lines = LinesSince(mark);
        QCOMPARE(Texts(lines), QStringLiteral("Вы : 1 зелёный(х)|---------------|Вы выиграли !!!!!!!|---------------"));
        QCOMPARE(lines[0].colour, GreenRgb);
        for (int i = 1; i < 4; ++i)
            QCOMPARE(lines[i].colour, FuchsiaRgb);
        QCOMPARE(caption, QStringLiteral("Вы выиграли!"));
        QCOMPARE(colour, RedRgb);
        // Game over: the full basket stays, nothing can be played.
        QVERIFY(GameBasket.IsFull());
        QVERIFY(!Form1->bNextStep->isEnabled());
        for (QToolButton* b : Form1->MoveButtons)
            QVERIFY(!b->isEnabled());
        QCOMPARE(driver.unexpected, 0);
    }

    void yesAfterAWinStartsTheNextGameInFuchsia()
    {
        SetUpGame({3, 3, 2});
        ClickMove(6);
        ModalDriver driver;
        driver.ExpectClick(QStringLiteral("Да"));
        fake_crand::Script({4, 2, 0});
        const int mark = BlockCount();
        Form1->bNextStep->click();
        Settle();
        const auto lines = LinesSince(mark);
        QCOMPARE(lines.size(), std::size_t{5});
        QCOMPARE(lines[4].text, QStringLiteral("Новая игра"));
        QCOMPARE(lines[4].colour, FuchsiaRgb);
        QCOMPARE(GameBasket.counts, (Counts{1, 2, 0}));
        QVERIFY(Form1->bNextStep->isEnabled());
        QVERIFY(Form1->sbStep7->isChecked());
        QVERIFY(Form1->sbStep7->isEnabled());
    }

    void computerFillsTheBasketAndWins()
    {
        UseSettings(QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("2"), 1);
        ModalDriver driver;
        QString caption;
        QColor colour;
        driver.Expect([&](QWidget* window) {
            caption = OKBottomDlg->Label1->text();
            colour = FontColor(OKBottomDlg->Label1);
            QCOMPARE(window->focusWidget(), OKBottomDlg->OKBtn);
            QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        });
        const int mark = BlockCount();
        Form1->N2->trigger();
        Settle();
        const auto lines = LinesSince(mark);
        QCOMPARE(Texts(lines),
                 QStringLiteral("Новая игра|Компьютер : 1 зелёный(х)|---------------|Вы проиграли. Ха - ха - ха.|---------------"));
        QCOMPARE(lines[1].colour, GreenRgb);
        for (int i = 2; i < 5; ++i)
            QCOMPARE(lines[i].colour, BlackRgb);
        QCOMPARE(caption, QStringLiteral("Вы проиграли."));
        QCOMPARE(colour, BlackRgb);
        QVERIFY(!Form1->bNextStep->isEnabled());
        QVERIFY(GameBasket.IsFull());

        // The next game's line follows in black; a win then shows red again.
        fSettings->cbUseSettings->setChecked(false);
        const int next = BlockCount();
        Form1->N2->trigger();
        QCOMPARE(LinesSince(next)[0].colour, BlackRgb);
        SetUpGame({3, 3, 2});
        ClickMove(6);
        driver.ExpectClick(QStringLiteral("Нет"));
        Form1->bNextStep->click();
        QCOMPARE(OKBottomDlg->Label1->text(), QStringLiteral("Вы выиграли!"));
        QCOMPARE(FontColor(OKBottomDlg->Label1), RedRgb);
        QCOMPARE(driver.unexpected, 0);
    }

    void manyGamesLostAtOnceKeepTheStackFlat()
    {
        UseSettings(QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("2"), 1);
        ModalDriver driver;
        std::vector<std::uintptr_t> frames;
        // Each game nested in the last takes some 200 bytes of stack more
        // (about 60 KiB over these games); run one after the other, the
        // answers all stand within a few hundred bytes.
        const int games = 300;
        for (int i = 0; i < games; ++i) {
            driver.Expect([&](QWidget* window) {
                char marker = 0;
                frames.push_back(AddressOf(&marker));
                FindButton(window, QStringLiteral("Да"))->click();
            });
        }
        driver.ExpectClick(QStringLiteral("Нет"));
        const int mark = BlockCount();
        Form1->N2->trigger();
        QVERIFY(driver.WaitUntilAnswered(60));
        Settle();

        QCOMPARE(frames.size(), std::size_t{games});
        const auto [low, high] = std::minmax_element(frames.begin(), frames.end());
        QVERIFY2(*high - *low < 16 * 1024, "each new game ran nested in the last one");
        QCOMPARE(static_cast<int>(LinesSince(mark).size()), (games + 1) * 5);
        QCOMPARE(driver.unexpected, 0);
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
        UseSettings(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), 2);
        fake_crand::Script({draw});
        const int mark = BlockCount();
        Form1->N2->trigger();
        QCOMPARE(FirstMover, firstMover);
        const auto lines = LinesSince(mark);
        QCOMPARE(lines.size(), std::size_t(1 + firstMover));
        if (firstMover == 1)
            QVERIFY(lines[1].text.startsWith(QStringLiteral("Компьютер : ")));
        QVERIFY(Form1->bNextStep->isEnabled());
    }

    void theComputerCannotMove_data()
    {
        QTest::addColumn<QString>("red");
        QTest::newRow("full basket") << "3";
        QTest::newRow("red above three") << "25";
    }

    void theComputerCannotMove()
    {
        QFETCH(QString, red);
        UseSettings(red, QStringLiteral("3"), QStringLiteral("3"), 1);
        ModalDriver driver;
        driver.ExpectClick(QStringLiteral("OK"));
        const int mark = BlockCount();
        Form1->N2->trigger();
        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].text, QStringLiteral("Не могу сделать ход"));
        QCOMPARE(driver.seen[0].caption, QStringLiteral("Ошибка"));
        QCOMPARE(Texts(LinesSince(mark)), QStringLiteral("Новая игра"));
        QCOMPARE(GameBasket.counts, (Counts{static_cast<std::int16_t>(red.toInt()), 3, 3}));
        QVERIFY(!Form1->bNextStep->isEnabled());
        for (QToolButton* b : Form1->MoveButtons)
            QVERIFY(!b->isEnabled());
        QCOMPARE(driver.unexpected, 0);
    }

    void thePlayerCannotMoveOnAFullBasket()
    {
        UseSettings(QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("3"), 0);
        Form1->N2->trigger();
        ModalDriver driver;
        driver.ExpectClick(QStringLiteral("OK"));
        const int mark = BlockCount();
        Form1->bNextStep->click();
        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].text, QStringLiteral("Выберете ход"));
        QCOMPARE(BlockCount(), mark);
        QVERIFY(Form1->bNextStep->isEnabled());
    }

    void newGameWithoutSettingsIsRandomWithThePlayerFirst()
    {
        fSettings->cbUseSettings->setChecked(false);
        fSettings->rbComputer->setChecked(true);
        Computer.SetDepth(7);
        for (int draw = 0; draw < 9; ++draw) {
            fake_crand::Script({draw, draw + 1, draw + 2});
            const int mark = BlockCount();
            Form1->N2->trigger();
            QCOMPARE(Texts(LinesSince(mark)), QStringLiteral("Новая игра"));
            QCOMPARE(GameBasket.counts, (Counts{std::int16_t(draw % 3), std::int16_t((draw + 1) % 3), std::int16_t((draw + 2) % 3)}));
            QCOMPARE(FirstMover, 0);
            QCOMPARE(Computer.Depth(), 7);
        }
    }

    void newGameLinesTakeTheColourOfTheLastMove()
    {
        fSettings->cbUseSettings->setChecked(false);
        SetUpGame({0, 0, 0});
        TForm1TestAccess::LogMove(3, Green, true);
        TForm1TestAccess::LogMove(2, 7, false);
        const int mark = BlockCount();
        Form1->N2->trigger();
        Form1->N2->trigger();
        TForm1TestAccess::LogMove(3, Green, true);
        Form1->N2->trigger();
        const auto lines = LinesSince(mark - 2);
        QCOMPARE(Texts(lines), QStringLiteral("Компьютер : 3 зелёный(х)|Вы : |Новая игра|Новая игра|Компьютер : 3 зелёный(х)|Новая игра"));
        const QColor colours[] = {GreenRgb, BlackRgb, BlackRgb, BlackRgb, GreenRgb, GreenRgb};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(lines[i].colour, colours[i]);
    }

    void aWriteNeverRecoloursTheSelection()
    {
        SetUpGame({0, 0, 0});
        TForm1TestAccess::LogMove(1, Red, false);
        const QColor firstLine = LinesSince(0).front().colour;
        QTextCursor cursor(Form1->reHistory->document());
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 3);
        Form1->reHistory->setTextCursor(cursor);
        const int mark = BlockCount();
        TForm1TestAccess::LogMove(2, Blue, false);
        QCOMPARE(LinesSince(0).front().colour, firstLine);
        QCOMPARE(LinesSince(mark).back().colour, BlueRgb);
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
        QCOMPARE(GameBasket.counts, (Counts{0, 0, 0}));
        QCOMPARE(Form1->reHistory->toPlainText(), before + u'\n');

        Form1->bNextStep->setFocus();
        const int mark = BlockCount();
        QTest::keyClick(Form1->bNextStep, Qt::Key_Return);
        QCOMPARE(LinesSince(mark).front().text, QStringLiteral("Вы : 1 красный(х)"));

        // A disabled "Следующий ход" takes no Enter.
        Form1->bNextStep->setEnabled(false);
        Form1->setFocus();
        const int after = BlockCount();
        QTest::keyClick(Form1, Qt::Key_Return);
        QCOMPARE(BlockCount(), after);
    }
private:
    std::optional<FreshProgram> program;
};

MIRVOLA_UI_TEST_MAIN(GameTest)
#include "GameTest.moc"
