/*
 * Drives the settings dialog and the new game action as a user would, then compares the game that
 * results: basket, starting counts, search depth, first mover, history and board. A test puts
 * texts and a selection into the dialog, triggers the action and reads the program's global
 * objects, which init rebuilds before every test row. Modal windows block the call that opens
 * them, so a test queues its answers in a ModalDriver first and checks what was recorded after the
 * call returns. The helpers at the top turn the history and the board into strings that can be
 * compared whole.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QTextEdit>
#include <QTest>

#include <optional>

#include "tests/ui/UiTestSupport.h"
#include "platform/CircleShape.h"

namespace {


// The last `n` lines of the history joined by "|".
QString LastLines(int n)
{
    // Counts back from the next line to be written, so call it after the action whose lines are
    // wanted and before anything else writes to the history.
    return Texts(HistoryLinesSince(NextHistoryLine() - n));
}

// Types into a combo box's edit field the way the player does.
void Type(QComboBox* box, const QString& keys, bool replaceAll = true)
{
    // Keys go to the inner line edit one at a time, so the box checks the text after every
    // character; setEditText would hand over the whole text at once.
    QLineEdit* edit = box->lineEdit();
    // Without replaceAll the keys go in at the cursor, so the caller has to place it first.
    if (replaceAll)
        edit->selectAll();
    QTest::keyClicks(edit, keys);
}

// What the board shows: every ball's name and colour, then whether each
// move button can be pressed.
QStringList Board()
{
    // The order is part of the result: BoardFor builds its list the same way, balls first and
    // buttons after, and the two are compared as whole lists.
    QStringList shown;
    for (const CircleShape* ball : Form1->Balls)
        shown << ball->accessibleName() + u'=' + ball->BrushColor().name();
    // The enabled state becomes "1" or "0".
    for (const QToolButton* button : Form1->MoveButtons)
        shown << QString::number(button->isEnabled());
    return shown;
}

// What the board shows for a basket.
QStringList BoardFor(Counts counts)
{
    // Nine ball entries, colour by colour, then nine button flags, three amounts for each colour.
    // This must follow the order of Form1->Balls and Form1->MoveButtons.
    QStringList shown;
    const QString names[] = {QStringLiteral("красный"), QStringLiteral("синий"), QStringLiteral("зелёный")};
    const QString colours[] = {QStringLiteral("#ff0000"), QStringLiteral("#0000ff"), QStringLiteral("#008000")};
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 3; ++k) {
            // Balls fill from the first: a count of 2 shows balls 1 and 2 as present in their
            // colour and ball 3 as absent in white.
            const bool there = k < counts[c];
            // For the first red ball of a basket with red in it this gives "красный шар 1,
            // есть=#ff0000". The last arg call fills %3 and %4 together.
            shown << QStringLiteral("%1 шар %2, %3=%4")
                         .arg(names[c])
                         .arg(k + 1)
                         .arg(there ? QStringLiteral("есть") : QStringLiteral("нет"),
                              there ? colours[c] : QStringLiteral("#ffffff"));
        }
    }
    for (int c = 0; c < 3; ++c) {
        // A move is open when it keeps its colour at 3 or below. Basket 1/0/2 gives 1 1 0 for red,
        // 1 1 1 for blue and 1 0 0 for green.
        for (int amount = 1; amount <= 3; ++amount)
            shown << QString::number(counts[c] + amount <= 3);
    }
    return shown;
}

} // namespace

// Qt Test runs init before and cleanup after every data row, so no row sees dialog texts, depth or
// basket left by another. Slots ending in _data supply the rows of the slot with the same name.
class SettingsTest : public ProgramTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Builds the program anew; Form1, fSettings and the game's globals are used only after
        // this.
        program.emplace();
        fake_crand::SetNow(5000);
    }

    // Runs after a failed test too, so the program is gone before the next init.
    void cleanup() { program.reset(); }

    // The dialog as the program starts (its values: StartupTest).
    void firstShowing()
    {
        QCOMPARE(fSettings->cbRed->count(), 4);
        QCOMPARE(fSettings->cbDifficult->itemText(5), QStringLiteral("6"));
        // An editable box would by default complete typed text and add it to its list on Enter.
        // Both must be off, or the text under test would not be the text that was typed.
        for (QComboBox* box : {fSettings->cbRed, fSettings->cbBlue, fSettings->cbGreen, fSettings->cbDifficult}) {
            QVERIFY(box->isEditable());
            QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
            QVERIFY(!box->completer());
            QCOMPARE(box->maxVisibleItems(), 8);
        }

        ModalDriver driver;
        QWidget* focused = nullptr;
        QPoint where;
        bool openAfterKeys = false;
        // The handler only records values while the dialog is open. A QCOMPARE failing in here
        // would return from the lambda alone and skip the close, leaving the modal call waiting.
        driver.Expect([&](QWidget* window) {
            focused = window->focusWidget();
            where = window->pos();
            // Neither Return nor Escape may close the dialog; openAfterKeys carries the answer
            // out.
            QTest::keyClick(window->focusWidget(), Qt::Key_Return);
            QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
            openAfterKeys = window->isVisible();
            // Moves the dialog so that the second showing can prove the position is kept: 192 + 40
            // = 232 and 107 + 10 = 117.
            window->move(where + QPoint(40, 10));
            window->close();
        });
        QPoint second;
        driver.Expect([&](QWidget* window) {
            second = window->pos();
            window->close();
        });
        // Blocks until the first handler closes the dialog; the second handler serves the
        // ShowModal call below.
        Form1->N9->trigger();
        QCOMPARE(focused, fSettings->cbRed);
        QCOMPARE(where, QPoint(192, 107));
        QVERIFY(openAfterKeys);
        QCOMPARE(fSettings->ShowModal(), mrCancel);
        QCOMPARE(second, QPoint(232, 117));
    }

    void tabOrder()
    {
        // The radio group counts as one stop, at its checked button, which is rbRandom in a fresh
        // program.
        const QList<QWidget*> expected{fSettings->cbRed, fSettings->cbBlue, fSettings->cbGreen, fSettings->cbUseSettings,
                                       fSettings->rbRandom, fSettings->cbDifficult};
        QList<QWidget*> order;
        QWidget* w = fSettings->cbRed;
        for (int i = 0; i < expected.size(); ++i) {
            order << w;
            // Steps to the next widget that Tab would stop at, passing over those without tab
            // focus, the inner widgets of combo boxes and the unchecked radio buttons. The focus
            // chain is a ring, so the walk ends at the latest back at cbRed.
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QComboBox*>(w->parentWidget())
                   || (qobject_cast<QRadioButton*>(w) && !static_cast<QRadioButton*>(w)->isChecked()));
        }
        QCOMPARE(order, expected);
    }

    void keyboardEntersTheRadioGroupAtItsSelection_data()
    {
        QTest::addColumn<int>("selection");
        QTest::addColumn<bool>("backwards");
        const char* names[] = {"player", "computer", "random"};
        // The selection is the index into the names and also the id of the button in
        // FirstStepGroup: 0 player, 1 computer, 2 random.
        for (int selection = 0; selection < 3; ++selection) {
            QTest::addRow("%s, Tab", names[selection]) << selection << false;
            QTest::addRow("%s, Shift+Tab", names[selection]) << selection << true;
        }
    }

    // Tab from the check box or Shift+Tab from the difficulty box lands on
    // the selected button, Space keeps the selection, and an arrow moves
    // the selection with the focus.
    void keyboardEntersTheRadioGroupAtItsSelection()
    {
        QFETCH(int, selection);
        QFETCH(bool, backwards);
        QRadioButton* buttons[] = {fSettings->rbPlayer, fSettings->rbComputer, fSettings->rbRandom};
        // A selection changed before, then the one under test.
        buttons[(selection + 1) % 3]->setChecked(true);
        // For selection 2, button 0 is checked first and 2 after it, so the tab stop has had to
        // move twice, whichever button the program started with.
        buttons[selection]->setChecked(true);
        QWidget* entered = nullptr;
        int afterSpace = -1;
        QWidget* afterArrow = nullptr;
        int afterArrowSelection = -1;
        ModalDriver driver;
        driver.Expect([&](QWidget* window) {
            // The check box comes before the radio group in the tab order and the difficulty box
            // after it, so both ways enter the group in one key press.
            QWidget* start = backwards ? static_cast<QWidget*>(fSettings->cbDifficult) : fSettings->cbUseSettings;
            start->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            entered = QApplication::focusWidget();
            QTest::keyClick(entered, Qt::Key_Space);
            afterSpace = fSettings->FirstStepGroup->checkedId();
            // Space has left the selection alone, so Down starts from the button under test.
            QTest::keyClick(entered, Qt::Key_Down);
            afterArrow = QApplication::focusWidget();
            afterArrowSelection = fSettings->FirstStepGroup->checkedId();
            window->close();
        });
        fSettings->ShowModal();
        QCOMPARE(entered, buttons[selection]);
        QCOMPARE(afterSpace, selection);
        // The last button wraps to the first: (2 + 1) % 3 = 0.
        const int moved = (selection + 1) % 3;
        QCOMPARE(afterArrow, buttons[moved]);
        QCOMPARE(afterArrowSelection, moved);
    }

    // The arrows go through the items in their order, whatever the columns
    // ("случайный выбор" stands beside "игрок"): Down and Right to the next,
    // Up and Left to the previous, round at either end, and the focus and
    // the only tab stop go with the selection.
    void arrowsStepThroughTheRadioGroupInOrder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("arrow");
        QTest::addColumn<int>("to");
        const char* names[] = {"player", "computer", "random"};
        const struct {
            const char* name;
            Qt::Key key;
            int step;
        } arrows[] = {{"Down", Qt::Key_Down, 1}, {"Right", Qt::Key_Right, 1}, {"Up", Qt::Key_Up, -1},
                      {"Left", Qt::Key_Left, -1}};
        // Adding 3 keeps the remainder from going negative: Up from 0 gives (0 - 1 + 3) % 3 = 2.
        // The key travels as an int to match its column, and the test casts it back.
        for (int from = 0; from < 3; ++from) {
            for (const auto& arrow : arrows)
                QTest::addRow("%s, %s", names[from], arrow.name) << from << int(arrow.key) << (from + arrow.step + 3) % 3;
        }
    }
    void arrowsStepThroughTheRadioGroupInOrder()
    {
        QFETCH(int, from);
        QFETCH(int, arrow);
        QFETCH(int, to);
        QRadioButton* buttons[] = {fSettings->rbPlayer, fSettings->rbComputer, fSettings->rbRandom};
        buttons[from]->setChecked(true);
        QWidget* focused = nullptr;
        int selected = -1;
        int tabStops = 0;
        ModalDriver driver;
        driver.Expect([&](QWidget* window) {
            buttons[from]->setFocus(Qt::TabFocusReason);
            QTest::keyClick(buttons[from], static_cast<Qt::Key>(arrow));
            focused = QApplication::focusWidget();
            selected = fSettings->FirstStepGroup->checkedId();
            // Counted while the dialog is still open and after the arrow key, so a tab stop left
            // behind on the old button would make the count 2.
            for (QRadioButton* button : buttons)
                tabStops += (button->focusPolicy() & Qt::TabFocus) ? 1 : 0;
            window->close();
        });
        fSettings->ShowModal();
        QCOMPARE(selected, to);
        QCOMPARE(focused, buttons[to]);
        QCOMPARE(tabStops, 1);
        QVERIFY(buttons[to]->focusPolicy() & Qt::TabFocus);
    }

    void editsAreCheckedAsTheyHappen()
    {
        QComboBox* red = fSettings->cbRed;
        QComboBox* difficult = fSettings->cbDifficult;

        // A colour box keeps exactly "3", or a text that begins with 0, 1 or 2; anything else
        // turns into "0" at once.
        red->setCurrentIndex(3);
        QCOMPARE(red->currentText(), QStringLiteral("3"));
        Type(red, QStringLiteral("4"));
        QCOMPARE(red->currentText(), QStringLiteral("0"));
        red->setCurrentIndex(3);
        // With the cursor at the end the typed 0 makes "30", which is neither "3" nor begins with
        // 0 to 2, so the box falls back to "0".
        red->lineEdit()->end(false);
        Type(red, QStringLiteral("0"), false);
        QCOMPARE(red->currentText(), QStringLiteral("0"));
        // Typing 1 in front of the "0" makes "10", which is kept because just its first character
        // counts.
        red->lineEdit()->setCursorPosition(0);
        Type(red, QStringLiteral("1"), false);
        QCOMPARE(red->currentText(), QStringLiteral("10"));
        // Emptying the box is an edit like any other, and an empty text becomes "0".
        red->lineEdit()->selectAll();
        QTest::keyClick(red->lineEdit(), Qt::Key_Delete);
        QCOMPARE(red->currentText(), QStringLiteral("0"));
        Type(red, QStringLiteral("25"));
        QCOMPARE(red->currentText(), QStringLiteral("25"));

        // Item 5 is listed as "6", yet picking it leaves "5": the difficulty box keeps texts that
        // begin with 1 to 4 and turns others into "5".
        difficult->setCurrentIndex(5);
        QCOMPARE(difficult->currentText(), QStringLiteral("5"));
        Type(difficult, QStringLiteral("0"));
        QCOMPARE(difficult->currentText(), QStringLiteral("5"));
        Type(difficult, QStringLiteral("10"));
        QCOMPARE(difficult->currentText(), QStringLiteral("10"));
        // The replacement is the fixed "5" and not the previous text, which was "10" here.
        difficult->lineEdit()->selectAll();
        QTest::keyClick(difficult->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(difficult->currentText(), QStringLiteral("5"));
    }

    void wholeTexts_data()
    {
        // Each row gives one text and what a colour box and the difficulty box hold after it,
        // since their rules differ.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colourKeeps");
        QTest::addColumn<QString>("difficultyKeeps");
        const auto row = [](const QString& t, const QString& c, const QString& d) {
            QTest::newRow(qPrintable(QStringLiteral("[%1]").arg(t))) << t << c << d;
        };
        row(QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("5"));
        row(QStringLiteral(" 1"), QStringLiteral("0"), QStringLiteral("5"));
        // The trailing space breaks the exact match with "3" that a colour box asks for, while the
        // difficulty box looks at the first character and keeps the text.
        row(QStringLiteral("3 "), QStringLiteral("0"), QStringLiteral("3 "));
        row(QStringLiteral("2x"), QStringLiteral("2x"), QStringLiteral("2x"));
        row(QStringLiteral("15"), QStringLiteral("15"), QStringLiteral("15"));
        // A first character of 5 is outside both rules, so the boxes fall back to "0" and "5".
        row(QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("5"));
        row(QStringLiteral("Три"), QStringLiteral("0"), QStringLiteral("5"));
    }

    void wholeTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, colourKeeps);
        QFETCH(QString, difficultyKeeps);
        // Sets the whole text in one change, so the check sees it complete and not character by
        // character as in Type.
        fSettings->cbGreen->setEditText(text);
        fSettings->cbDifficult->setEditText(text);
        QCOMPARE(fSettings->cbGreen->currentText(), colourKeeps);
        QCOMPARE(fSettings->cbDifficult->currentText(), difficultyKeeps);
    }

    void textsHaveNoLengthLimit()
    {
        // 40001 characters, above the 32767 that a QLineEdit allows by default. The leading 1 gets
        // the text past the colour rule.
        const QString longText = QStringLiteral("1") + QString(40000, u'0');
        fSettings->cbRed->setEditText(longText);
        QCOMPARE(fSettings->cbRed->currentText(), longText);
    }

    void unusedSettingsChangeNothing()
    {
        fSettings->cbRed->setEditText(QStringLiteral("3"));
        fSettings->rbComputer->setChecked(true);
        fSettings->cbDifficult->setEditText(QStringLiteral("10"));
        // Differs from the 10 in the dialog, so a depth wrongly taken from there would show.
        Computer.SetDepth(4);
        // The expected basket 1/1/1 comes from these scripted draws, not from the 3 in the red
        // box.
        fake_crand::Script({1, 1, 1});
        Form1->N2->trigger();
        QCOMPARE(GameBasket.counts, (Counts{1, 1, 1}));
        QCOMPARE(FirstMover, 0);
        QCOMPARE(Computer.Depth(), 4);
        QCOMPARE(LastLines(1), QStringLiteral("Новая игра"));
        // The dialog keeps what was left in it.
        QCOMPARE(fSettings->cbRed->currentText(), QStringLiteral("3"));
    }

    void usedSettingsStartTheGame_data()
    {
        QTest::addColumn<QString>("red");
        QTest::addColumn<QString>("difficulty");
        QTest::addColumn<int>("startRed");
        QTest::addColumn<int>("depth");
        QTest::newRow("in range") << "2" << "3" << 2 << 3;
        QTest::newRow("depth ten") << "1" << "10" << 1 << 10;
        // The box keeps "15" because it begins with 1, but the game does not take it as a depth,
        // so the 7 set before the start stays.
        QTest::newRow("depth refused") << "0" << "15" << 0 << 7;
        QTest::newRow("count above three") << "25" << "4" << 25 << 4;
        // 131076 is 2 * 65536 + 4, and a count holds 16 bits, so 4 remains.
        QTest::newRow("low 16 bits") << "131076" << "5" << 4 << 5;
        // The largest 32-bit int has all of its low 16 bits set, which reads as -1 in a signed
        // 16-bit count.
        QTest::newRow("wraps negative") << "2147483647" << "1" << -1 << 1;
        // 131074 is 131072 + 2 and ends up as depth 2, although the number itself is far out of
        // range.
        QTest::newRow("depth wraps into range") << "0" << "131074" << 0 << 2;
    }

    void usedSettingsStartTheGame()
    {
        QFETCH(QString, red);
        QFETCH(QString, difficulty);
        QFETCH(int, startRed);
        QFETCH(int, depth);
        // None of the rows with an accepted difficulty expects 7, so finding it afterwards means
        // that the depth was not touched.
        Computer.SetDepth(7);
        UseSettings(red, QStringLiteral("1"), QStringLiteral("2"), 0, difficulty);
        Form1->N2->trigger();
        QCOMPARE(GameBasket.counts, (Counts{std::int16_t(startRed), 1, 2}));
        QCOMPARE(Form1->StartRed, std::int16_t(startRed));
        QCOMPARE(Computer.Depth(), depth);
        QCOMPARE(FirstMover, 0);
        QVERIFY(Form1->bNextStep->isEnabled());
        // Clearing the check box later keeps the depth.
        fSettings->cbUseSettings->setChecked(false);
        Form1->N2->trigger();
        QCOMPARE(Computer.Depth(), depth);
    }

    void computerFirstFromTheSettings()
    {
        UseSettings(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), 1, QStringLiteral("5"));
        Form1->N2->trigger();
        // The computer's opening move must already be in the history when the trigger returns. The
        // prefix stops after the amount, so any colour passes.
        const QString lines = LastLines(2);
        QVERIFY2(lines.startsWith(QStringLiteral("Новая игра|Компьютер : 3 ")), qPrintable(lines));
        QCOMPARE(FirstMover, 1);
    }

    // A game in progress on 1/0/2 at depth 4, the player first, started
    // from the dialog; then one box gets a text that fails to convert while
    // the others ask for a quite different game, computer first on 3/3/0 at
    // depth 1. The report comes, and the game goes on as the player sees it:
    // two blue balls fit there, and the computer answers on 1/2/2.
    void aFailedTextLeavesTheGameInProgress_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        const char* boxes[] = {"red", "blue", "green", "difficulty"};
        for (int box = 0; box < 4; ++box) {
            // All three begin with 1 or 2, so every box keeps them and the failure comes later, at
            // conversion: a letter, one more than the largest int, and an embedded null. The row
            // name spells the null out, since a C string would end there.
            for (const QString& text : {QStringLiteral("2x"), QStringLiteral("2147483648"), QStringLiteral("1\u0000")})
                QTest::addRow("%s [%s]", boxes[box], qPrintable(QString(text).replace(QChar(0), QStringLiteral("\\0"))))
                    << box << text;
        }
    }

    void aFailedTextLeavesTheGameInProgress()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        UseSettings(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"), 0, QStringLiteral("4"));
        Form1->N2->trigger();
        QCOMPARE(GameBasket.counts, (Counts{1, 0, 2}));
        const QString history = Form1->reHistory->toPlainText();
        QCOMPARE(Board(), BoardFor({1, 0, 2}));

        QStringList texts{QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("1")};
        // The other three texts stay valid. With the difficulty failing, for instance, the counts
        // 3/3/0 do convert and still must not reach the game.
        texts[box] = text;
        UseSettings(texts[0], texts[1], texts[2], 1, texts[3]);
        QComboBox* boxes[] = {fSettings->cbRed, fSettings->cbBlue, fSettings->cbGreen, fSettings->cbDifficult};
        // Makes sure that the box did not replace the text, or no conversion would fail.
        QCOMPARE(boxes[box]->currentText(), text);
        ModalDriver driver;
        driver.ExpectClick(QStringLiteral("OK"));
        Form1->N2->trigger();
        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].caption, QApplication::applicationDisplayName());
        QCOMPARE(driver.seen[0].text, QStringLiteral("'%1' is not a valid integer value.").arg(text));
        QVERIFY(driver.seen[0].errorIcon);

        // Basket, starting counts, depth, first mover, history and board are each compared with
        // the first game, so a start that was only half applied shows up.
        QCOMPARE(GameBasket.counts, (Counts{1, 0, 2}));
        QCOMPARE((Counts{Form1->StartRed, Form1->StartBlue, Form1->StartGreen}), (Counts{1, 0, 2}));
        QCOMPARE(Computer.Depth(), 4);
        QCOMPARE(FirstMover, 0);
        QCOMPARE(Form1->reHistory->toPlainText(), history);
        QCOMPARE(Board(), BoardFor({1, 0, 2}));
        QVERIFY(Form1->bNextStep->isEnabled());

        fake_crand::Script({0, 0, 0, 0});
        // Moves are numbered by colour and then amount: 4 is 4 / 3 = 1, blue, and 4 % 3 + 1 = 2
        // balls.
        ClickMove(4);
        Form1->bNextStep->click();
        QCoreApplication::processEvents();
        QCOMPARE(driver.seen.size(), std::size_t{1});
        // The last two lines are the player's move and the computer's answer to it.
        const std::vector<HistoryLine> lines = HistoryLinesSince(NextHistoryLine() - 2);
        QCOMPARE(lines[0].text, QStringLiteral("Вы : 2 синий(х)"));
        // The computer's line names what it added to 1/2/2.
        const std::optional<MoveLine> answer = ParseMoveLine(lines[1].text);
        QVERIFY2(answer && answer->byComputer, qPrintable(lines[1].text));
        // 1/0/2 with the two blue balls added. The answer's own colour and amount go on top, so
        // the check holds for whichever move the computer picks.
        Counts expected{1, 2, 2};
        expected[answer->colour] += answer->amount;
        QCOMPARE(GameBasket.counts, expected);
        QCOMPARE(Board(), BoardFor(expected));
    }

    // However long the text, the report quotes its start and fits on the
    // screen, its OK button in view; the box keeps the whole text.
    void aLongFailedTextGivesAReportThatFits()
    {
        // Words, which a message box would wrap into thousands of lines.
        const QString text = QStringLiteral("1") + QStringLiteral(" слово").repeated(1700);
        UseSettings(text, QStringLiteral("0"), QStringLiteral("0"), 0);
        ModalDriver driver;
        QRect frame;
        QRect okButton;
        // The geometry has to be read before the click, while the window is still shown.
        driver.Expect([&](QWidget* window) {
            frame = window->frameGeometry();
            // The button's rectangle is taken in the window's coordinates. It stays invalid if the
            // button is missing or hidden, which the isValid check below then reports.
            if (QAbstractButton* ok = FindButton(window, QStringLiteral("OK"))) {
                if (ok->isVisible())
                    okButton = QRect(ok->mapTo(window, QPoint(0, 0)), ok->size());
                ok->click();
            }
        });
        Form1->N2->trigger();
        QVERIFY(driver.WaitUntilAnswered());
        QCOMPARE(driver.seen.size(), std::size_t{1});
        // The quote stops after 40 characters: the 1, six words of 6 characters with their spaces,
        // and " сл". An ellipsis follows.
        QCOMPARE(driver.seen[0].text,
                 QStringLiteral("'1%1 сл…' is not a valid integer value.").arg(QStringLiteral(" слово").repeated(6)));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1 x %2 at (%3, %4)")
                                                         .arg(frame.width())
                                                         .arg(frame.height())
                                                         .arg(frame.x())
                                                         .arg(frame.y())));
        QVERIFY(okButton.isValid());
        QVERIFY(QRect(QPoint(0, 0), frame.size()).contains(okButton));
        // Shortening applies to the report alone; the box still holds all 10201 characters.
        QCOMPARE(fSettings->cbRed->currentText().size(), text.size());
    }

    // Each text goes into both colour boxes and the difficulty box, the
    // computer to move first on green 1; then the player tries one green
    // ball. `windows` lists every modal window that opens, in order.
    void anyTextFromTheDialogPlaysSafely_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("windows");
        const QString choose = ErrorCaption + QStringLiteral(": ") + ChooseAMoveText;
        // The report's caption is the program's name.
        const auto report = [](const QString& t) {
            return QStringLiteral("%1: '%2' is not a valid integer value.").arg(QApplication::applicationDisplayName(), t);
        };
        const auto add = [](const QString& t, const QStringList& windows) {
            QTest::newRow(qPrintable(QStringLiteral("[%1]").arg(t.toHtmlEscaped()))) << t << windows.join(u'|');
        };
        // With both colours at 3 there is room for green balls only, and the single window
        // expected is the result.
        add(QStringLiteral("3"), {QStringLiteral("result")});
        add(QStringLiteral("2x"), {report(QStringLiteral("2x"))});
        // The first character satisfies both boxes, but the trailing space makes the conversion
        // fail.
        add(QStringLiteral("1 "), {report(QStringLiteral("1 "))});
        add(QStringLiteral("29999"), {choose});
        add(QStringLiteral("2147483648"), {report(QStringLiteral("2147483648"))});
        add(QStringLiteral("1999999999"), {choose});
        add(QStringLiteral("0000000000000001"), {});
        // A colour box turns "4" into "0" while the difficulty box keeps it, so the game starts
        // without a report.
        add(QStringLiteral("4"), {});
        add(QString(), {});
        add(QStringLiteral("\u00FF"), {});
        add(QStringLiteral("1\u0000"), {report(QStringLiteral("1\u0000"))});
        add(QStringLiteral("10"), {choose});
        // The minus sign fails both rules, so the boxes hold "0" and "5" before the start and the
        // number is never converted.
        add(QStringLiteral("-32768"), {});
        // The second character is a digit in Unicode but not an ASCII one, and the conversion
        // refuses it.
        add(QStringLiteral("2\u0663"), {report(QStringLiteral("2\u0663"))});
    }

    void anyTextFromTheDialogPlaysSafely()
    {
        QFETCH(QString, text);
        QFETCH(QString, windows);
        // Splitting an empty string would give a list with one empty entry, not an empty list, so
        // the case without windows is handled apart.
        const QStringList expected = windows.isEmpty() ? QStringList() : windows.split(u'|');
        ModalDriver driver;
        // One answer is queued for every window expected, before the start that may open the first
        // of them.
        for (qsizetype i = 0; i < expected.size(); ++i)
            driver.ExpectCloseBox();
        UseSettings(text, text, QStringLiteral("1"), 1, text);
        Form1->N2->trigger();
        QCoreApplication::processEvents();
        // Every box holds a text its rule allows.
        QVERIFY(ColourCountTextPassesForTest(fSettings->cbRed->currentText()));
        // Move 6 is one green ball: 6 / 3 = 2, green, and 6 % 3 + 1 = 1.
        ClickMove(6);
        Form1->bNextStep->click();
        QCoreApplication::processEvents();
        QStringList seen;
        // The result dialog is known by its class name and the other windows by caption and text,
        // in the same form that the data rows use.
        for (const SeenModal& m : driver.seen)
            seen << (m.className == QLatin1String("TOKBottomDlg") ? QStringLiteral("result") : m.caption + QStringLiteral(": ") + m.text);
        QCOMPARE(seen, expected);
    }

private:
    static bool ColourCountTextPassesForTest(const QString& t)
    {
        // States the colour rule independently of the program: "25" passes, "3 " and "4" do not.
        // The empty test must come first, because t[0] needs a character.
        return t == QLatin1String("3") || (!t.isEmpty() && t[0] >= u'0' && t[0] <= u'2');
    }

    // Optional, because the test object outlives the rows while the program is built and destroyed
    // around each one.
    std::optional<FreshProgram> program;
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
