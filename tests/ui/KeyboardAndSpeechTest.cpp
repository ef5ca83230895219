#include <QAccessible>
#include <QAction>
#include <QTextEdit>
#include <QToolButton>
#include <QTest>

#include <optional>

#include "platform/SpokenAnnouncer.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// What the program has a screen reader say unprompted, in order.
// Announcements where Qt has them; before that, the names of the
// notification objects shown, which a screen reader speaks as they appear.
class Spoken : public QObject {
public:
    Spoken()
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        instance = this;
        previous = QAccessible::installUpdateHandler(&Spoken::Handle);
#else
        for (auto* announcer : Form1->findChildren<SpokenAnnouncer*>())
            announcer->installEventFilter(this);
#endif
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    ~Spoken() override
    {
        QAccessible::installUpdateHandler(previous);
        instance = nullptr;
    }
#endif

    QStringList said;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(watched);
            if (face && face->role() == QAccessible::Notification)
                said << face->text(QAccessible::Name);
        }
        return false;
    }

private:
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    static void Handle(QAccessibleEvent* event)
    {
        if (event->type() == QAccessible::Announcement)
            instance->said << static_cast<QAccessibleAnnouncementEvent*>(event)->message();
        if (instance->previous)
            instance->previous(event);
    }

    static inline Spoken* instance = nullptr;
    QAccessible::UpdateHandler previous = nullptr;
#endif
};

// The player's keys reach the window where its focus is.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : Form1, static_cast<Qt::Key>(key), modifiers);
}

QString CountsSaid(Counts c)
{
    return QStringLiteral("В корзине красных %1 из 3, синих %2, зелёных %3.").arg(c[0]).arg(c[1]).arg(c[2]);
}

// The texts of the history's lines from paragraph `from` on.
QStringList HistorySince(int from)
{
    QStringList texts;
    for (const HistoryLine& line : HistoryLinesSince(from))
        texts << line.text;
    return texts;
}

// "Компьютер : 2 синий(х)" as spoken, and the move it adds to the basket.
QString ComputerSaid(const QString& line, Counts& counts)
{
    const std::optional<MoveLine> move = ParseMoveLine(line);
    if (!move || !move->byComputer)
        return {};
    const QStringList one{QStringLiteral("красный"), QStringLiteral("синий"), QStringLiteral("зелёный")};
    const QStringList many{QStringLiteral("красных"), QStringLiteral("синих"), QStringLiteral("зелёных")};
    counts[move->colour] = static_cast<std::int16_t>(counts[move->colour] + move->amount);
    return QStringLiteral("Компьютер положил %1 %2.")
        .arg(move->amount)
        .arg(move->amount == 1 ? one[move->colour] : many[move->colour]);
}

} // namespace

class KeyboardAndSpeechTest : public ProgramTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QAccessible::setActive(true); }

    void init()
    {
        program.emplace();
        fake_crand::SetNow(1000);
        QVERIFY(ShowMainWindowActive());
    }

    void cleanup() { program.reset(); }

    // Ctrl+1 .. Ctrl+9 choose the moves in the buttons' order, from the
    // history too, and type nothing there.
    void eachMoveHasItsKey_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < MoveCount; ++i)
            QTest::addRow("Ctrl+%d", i + 1) << i;
    }
    void eachMoveHasItsKey()
    {
        QFETCH(int, index);
        SetUpGame({0, 0, 0});
        Form1->reHistory->setFocus();
        const QString history = Form1->reHistory->toPlainText();
        Press(Qt::Key_1 + index);
        QVERIFY(Form1->MoveButtons[index]->isChecked());
        QCOMPARE(Form1->MoveButtonGroup->checkedId(), index);
        QCOMPARE(Form1->reHistory->toPlainText(), history);
        QVERIFY(Form1->reHistory->hasFocus());
        QCOMPARE(GameBasket.counts, (Counts{0, 0, 0}));

        // Shown in the tooltip, told to a screen reader as the binding of
        // the button's action, and only there.
        const QString key = QStringLiteral("Ctrl+%1").arg(index + 1);
        QCOMPARE(Form1->MoveButtons[index]->toolTip(), key);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Form1->MoveButtons[index]);
        QCOMPARE(face->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::toggleAction()),
                 QStringList{key});
        QVERIFY(!face->text(QAccessible::Description).contains(key));
        // Pressing it again keeps it down.
        Press(Qt::Key_1 + index);
        QVERIFY(Form1->MoveButtons[index]->isChecked());
    }

    // A key that chooses a move says so at once, and only that.
    void aMoveKeySaysTheChoice_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("said");
        QTest::addRow("Ctrl+1") << 0 << QStringLiteral("Выбран 1 красный.");
        QTest::addRow("Ctrl+5") << 4 << QStringLiteral("Выбрано 2 синих.");
        QTest::addRow("Ctrl+9") << 8 << QStringLiteral("Выбрано 3 зелёных.");
    }
    void aMoveKeySaysTheChoice()
    {
        QFETCH(int, index);
        QFETCH(QString, said);
        SetUpGame({0, 0, 0});
        Spoken spoken;
        Press(Qt::Key_1 + index);
        QCOMPARE(spoken.said, QStringList{said});
        // Again: the choice stays, and is said again.
        Press(Qt::Key_1 + index);
        QCOMPARE(spoken.said, (QStringList{said, said}));
    }

    // A barred move's key changes nothing: the chosen move stays chosen,
    // and nothing goes into the history. It says why, and which move stays
    // chosen, if another.
    void aBarredMovesKeySaysWhy_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<Counts>("counts");
        QTest::addColumn<int>("barred");
        QTest::addColumn<QString>("said");
        QTest::addRow("nothing chosen")
            << -1 << Counts{0, 2, 0} << 4 << QStringLiteral("Нельзя, синих уже 2.");
        QTest::addRow("a move chosen")
            << 0 << Counts{0, 2, 0} << 4 << QStringLiteral("Нельзя, синих уже 2. Выбран 1 красный.");
        QTest::addRow("the chosen move barred too")
            << 2 << Counts{1, 3, 0} << 3 << QStringLiteral("Нельзя, синих уже 3. Выбрано 3 красных, тоже нельзя.");
        QTest::addRow("the chosen move itself")
            << 8 << Counts{0, 0, 1} << 8 << QStringLiteral("Нельзя, зелёных уже 1.");
    }
    void aBarredMovesKeySaysWhy()
    {
        QFETCH(int, chosen);
        QFETCH(Counts, counts);
        QFETCH(int, barred);
        QFETCH(QString, said);
        if (chosen >= 0) {
            SetUpGame({0, 0, 0});
            Press(Qt::Key_1 + chosen);
        }
        SetUpGame(counts);
        Form1->reHistory->setFocus();
        const QString history = Form1->reHistory->toPlainText();
        Spoken spoken;
        Press(Qt::Key_1 + barred);
        QCOMPARE(spoken.said, QStringList{said});
        QCOMPARE(Form1->MoveButtonGroup->checkedId(), chosen);
        QCOMPARE(Form1->reHistory->toPlainText(), history);
        QCOMPARE(GameBasket.counts, counts);
        QVERIFY(QAccessible::queryAccessibleInterface(Form1->MoveButtons[barred])
                    ->text(QAccessible::Name)
                    .startsWith(QStringLiteral("нельзя добавить ")));
    }

    // A key clicks its button at once, without waiting for the press to
    // show; the button then shows pressed for a moment.
    void aKeyClicksAtOnceAndShowsThePress()
    {
        SetUpGame({0, 0, 0});
        Press(Qt::Key_2);
        QVERIFY(Form1->sbStep2->isChecked());
        QVERIFY(Form1->sbStep2->isDown());
        QTRY_VERIFY_WITH_TIMEOUT(!Form1->sbStep2->isDown(), 2000);
        const int mark = NextHistoryLine();
        Press(Qt::Key_Return);
        QCOMPARE(HistorySince(mark).value(0), QStringLiteral("Вы : 2 красный(х)"));
        QTRY_VERIFY_WITH_TIMEOUT(!Form1->bNextStep->isDown(), 2000);
    }

    // Ctrl+Enter, the main key or the keypad's, plays the chosen move from
    // the history; Enter there stays a line break.
    void ctrlEnterPlaysFromTheHistory_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addRow("Ctrl+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::addRow("Ctrl+Enter on the keypad")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::KeypadModifier);
    }
    void ctrlEnterPlaysFromTheHistory()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        SetUpGame({0, 0, 0});
        Press(Qt::Key_3);
        Form1->reHistory->setFocus();
        const QString before = Form1->reHistory->toPlainText();
        QTest::keyClick(Form1->reHistory, Qt::Key_Return);
        QCOMPARE(Form1->reHistory->toPlainText(), before + u'\n');
        QCOMPARE(GameBasket.counts, (Counts{0, 0, 0}));
        QVERIFY(Form1->reHistory->document()->isUndoAvailable());

        const int mark = NextHistoryLine();
        Press(key, modifiers);
        const QStringList lines = HistorySince(mark);
        QVERIFY2(lines.size() == 2, qPrintable(lines.join(u'|')));
        QCOMPARE(lines[0], QStringLiteral("Вы : 3 красный(х)"));
        QVERIFY(lines[1].startsWith(QStringLiteral("Компьютер : ")));
        QVERIFY(Form1->sbStep3->isChecked());
        QVERIFY(Form1->reHistory->hasFocus());
    }

    // The same rules as a click: no move chosen is refused with the
    // message box, and a disabled "Следующий ход" ignores the key.
    void ctrlEnterFollowsTheButtonsRules()
    {
        ModalDriver driver;
        driver.ExpectClick(QStringLiteral("OK"));
        Press(Qt::Key_Return);
        QVERIFY(driver.WaitUntilAnswered());
        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].text, ChooseAMoveText);

        SetUpGame({0, 0, 0});
        Press(Qt::Key_1);
        Form1->bNextStep->setEnabled(false);
        const QString history = Form1->reHistory->toPlainText();
        Press(Qt::Key_Return);
        QCOMPARE(Form1->reHistory->toPlainText(), history);
        QCOMPARE(GameBasket.counts, (Counts{0, 0, 0}));
    }

    // "Следующий ход" is the default button and looks it; its key is shown
    // and told as a move button's is.
    void nextStepIsTheDefaultButton()
    {
        QVERIFY(Form1->bNextStep->isDefault());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Form1->bNextStep);
        QVERIFY(face->state().defaultButton);
        QCOMPARE(Form1->bNextStep->toolTip(), QStringLiteral("Ctrl+Enter"));
        QCOMPARE(face->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                 QStringList{QStringLiteral("Ctrl+Enter")});
        // Said once, as the binding: not again as the tooltip's description.
        QVERIFY(!face->text(QAccessible::Description).contains(QStringLiteral("Ctrl+Enter")));
        // Drawn as the default button: the style is told so.
        QImage plain(Form1->bNextStep->size(), QImage::Format_ARGB32);
        QImage asDefault(plain);
        Form1->bNextStep->setDefault(false);
        Form1->bNextStep->render(&plain);
        Form1->bNextStep->setDefault(true);
        Form1->bNextStep->render(&asDefault);
        QVERIFY(plain != asDefault);
    }

    // The move keys do nothing while a modal window is open: the keys go
    // to it, the active window.
    void noMoveKeyActsBehindAModalWindow()
    {
        SetUpGame({0, 0, 0});
        Press(Qt::Key_1);
        ModalDriver driver;
        driver.Expect([](QWidget* window) {
            for (int i = 0; i < MoveCount; ++i)
                QTest::keyClick(window->focusWidget(), static_cast<Qt::Key>(Qt::Key_1 + i), Qt::ControlModifier);
            QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        });
        Form1->N8->trigger();
        QVERIFY(driver.WaitUntilAnswered());
        QVERIFY(Form1->sbStep1->isChecked());
        QCOMPARE(GameBasket.counts, (Counts{0, 0, 0}));
    }

    // Each turn is said in one sentence: the player's move, the computer's
    // answer and the basket; the history stays as it is written, and its
    // Undo has nothing of the program's.
    void aTurnIsSpoken()
    {
        SetUpGame({0, 1, 0});
        Spoken spoken;
        Press(Qt::Key_2);
        QCOMPARE(spoken.said, QStringList{QStringLiteral("Выбрано 2 красных.")});
        spoken.said.clear();
        const int mark = NextHistoryLine();
        Press(Qt::Key_Return);
        const QStringList lines = HistorySince(mark);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Вы : 2 красный(х)"));
        Counts counts{2, 1, 0};
        const QString computer = ComputerSaid(lines[1], counts);
        QVERIFY(!computer.isEmpty());
        QCOMPARE(GameBasket.counts, counts);
        QCOMPARE(spoken.said,
                 QStringList{QStringLiteral("Вы положили 2 красных. ") + computer + u' ' + CountsSaid(counts)});
        QVERIFY(!Form1->reHistory->document()->isUndoAvailable());
    }

    // The sentence of a move that ends the game is said with the result,
    // before it, as the dialog's alert reads (a message box's way): not on
    // its own, where it could be lost as the dialog opens.
    void theLastTurnIsSpokenWithTheResult_data()
    {
        QTest::addColumn<Counts>("start");
        QTest::addColumn<int>("move");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("result");
        QTest::addRow("the player wins")
            << Counts{3, 3, 2} << 6
            << QStringLiteral("Вы положили 1 зелёный. В корзине красных 3 из 3, синих 3, зелёных 3.")
            << QStringLiteral("Вы выиграли!");
        QTest::addRow("the computer wins")
            << Counts{3, 3, 0} << 6
            << QStringLiteral("Вы положили 1 зелёный. Компьютер положил 2 зелёных. "
                              "В корзине красных 3 из 3, синих 3, зелёных 3.")
            << QStringLiteral("Вы проиграли.");
    }
    void theLastTurnIsSpokenWithTheResult()
    {
        QFETCH(Counts, start);
        QFETCH(int, move);
        QFETCH(QString, said);
        QFETCH(QString, result);
        SetUpGame(start);
        Press(Qt::Key_1 + move);
        Spoken spoken;
        QStringList saidBeforeTheDialog;
        QString headline;
        ModalDriver driver;
        driver.Expect([&](QWidget* window) {
            saidBeforeTheDialog = spoken.said;
            QCOMPARE(QAccessible::queryAccessibleInterface(window)->role(), QAccessible::AlertMessage);
            headline = QAccessible::queryAccessibleInterface(OKBottomDlg->Label1)->text(QAccessible::Name);
            QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        });
        Press(Qt::Key_Return);
        QVERIFY(driver.WaitUntilAnswered());
        QCOMPARE(saidBeforeTheDialog, QStringList());
        QCOMPARE(headline, said + u' ' + result);
        QCOMPARE(OKBottomDlg->Label1->text(), result);
    }

    // The first game needs no "Новая": its start is said when the window
    // first becomes active, and only then.
    void theFirstGameIsSpokenWhenTheWindowFirstBecomesActive()
    {
        program.reset();
        program.emplace();
        Spoken spoken;
        const Counts start = GameBasket.counts;
        QVERIFY(ShowMainWindowActive());
        QCOMPARE(spoken.said,
                 QStringList{CountsSaid(start)
                             + QStringLiteral(" Ваш ход. Ход выбирают Ctrl и цифра от 1 до 9, играют Ctrl и Enter, "
                                              "о положении спрашивают Ctrl и 0.")});
        QVERIFY(Form1->reHistory->toPlainText().isEmpty());

        ModalDriver driver;
        driver.ExpectClick(QStringLiteral("OK"));
        Form1->N8->trigger();
        QVERIFY(driver.WaitUntilAnswered());
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QCOMPARE(spoken.said.size(), 1);
    }

    // A new game says its start, the computer's opening move when it moves
    // first, and whose turn it is.
    void aNewGameIsSpoken_data()
    {
        QTest::addColumn<Counts>("start");
        QTest::addColumn<int>("firstMover");
        QTest::newRow("the player first") << Counts{0, 1, 2} << 0;
        QTest::newRow("the computer first") << Counts{0, 0, 0} << 1;
    }
    void aNewGameIsSpoken()
    {
        QFETCH(Counts, start);
        QFETCH(int, firstMover);
        UseSettings(QString::number(start[0]), QString::number(start[1]), QString::number(start[2]), firstMover);
        Spoken spoken;
        const int mark = NextHistoryLine();
        Form1->N2->trigger();
        const QStringList lines = HistorySince(mark);
        QCOMPARE(lines.size(), 1 + firstMover);
        Counts counts = start;
        const QString computer = firstMover == 1 ? ComputerSaid(lines[1], counts) + u' ' : QString();
        QCOMPARE(spoken.said,
                 QStringList{QStringLiteral("Новая игра. ") + computer + CountsSaid(counts) + QStringLiteral(" Ваш ход.")});
    }

    // "Нет" in the result dialog says that the game is over and where the
    // next one is, once the main window is active again, and only once.
    void noSaysTheGameIsOverOnReturn()
    {
        SetUpGame({3, 3, 2});
        Press(Qt::Key_7);
        Spoken spoken;
        {
            QStringList saidWhileOpen;
            ModalDriver driver;
            driver.Expect([&](QWidget* window) {
                saidWhileOpen = spoken.said;
                QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
            });
            Press(Qt::Key_Return);
            QVERIFY(driver.WaitUntilAnswered());
            QCOMPARE(saidWhileOpen, QStringList());
        }
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        const QString over = QStringLiteral("Игра окончена. Новая игра в меню Игра.");
        QTRY_COMPARE_WITH_TIMEOUT(spoken.said, QStringList{over}, 5000);

        ModalDriver about;
        about.ExpectClick(QStringLiteral("OK"));
        Form1->N8->trigger();
        QVERIFY(about.WaitUntilAnswered());
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QCOMPARE(spoken.said, QStringList{over});
    }

    // Once the game is over ("Нет" in the result dialog), a key that would
    // play says so and where the next game is; nothing else happens.
    void aKeyAfterTheGameSaysItIsOver()
    {
        FinishAGame();
        const QString history = Form1->reHistory->toPlainText();
        Spoken spoken;
        Press(Qt::Key_Return);
        Press(Qt::Key_1);
        Press(Qt::Key_9);
        const QString over = QStringLiteral("Игра окончена. Новая игра в меню Игра.");
        QCOMPARE(spoken.said, (QStringList{over, over, over}));
        QCOMPARE(Form1->reHistory->toPlainText(), history);
        QCOMPARE(GameBasket.counts, (Counts{3, 3, 3}));
    }

    // Tab and Shift+Tab move the focus between the history and "Следующий
    // ход", and never type into the history, also once the game is over and
    // the history is the only control that takes the focus.
    void tabNeverTypesIntoTheHistory_data()
    {
        QTest::addColumn<bool>("over");
        QTest::addColumn<bool>("backwards");
        QTest::addRow("in play, Tab") << false << false;
        QTest::addRow("in play, Shift+Tab") << false << true;
        QTest::addRow("game over, Tab") << true << false;
        QTest::addRow("game over, Shift+Tab") << true << true;
    }
    void tabNeverTypesIntoTheHistory()
    {
        QFETCH(bool, over);
        QFETCH(bool, backwards);
        if (over)
            FinishAGame();
        Form1->reHistory->setFocus();
        const QString history = Form1->reHistory->toPlainText();
        Spoken spoken;
        const Qt::Key key = backwards ? Qt::Key_Backtab : Qt::Key_Tab;
        QTest::keyClick(Form1->reHistory, key, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(Form1->reHistory->toPlainText(), history);
        if (over) {
            QVERIFY(Form1->reHistory->hasFocus());
            // Said, as the focus does not move.
            QCOMPARE(spoken.said, QStringList{QStringLiteral(
                                      "Фокус остаётся в истории ходов. Игра окончена. Новая игра в меню Игра.")});
        } else {
            QVERIFY(Form1->bNextStep->hasFocus());
            QTest::keyClick(Form1->bNextStep, key, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            QVERIFY(Form1->reHistory->hasFocus());
            // The focus moved, which a screen reader says itself.
            QCOMPARE(spoken.said, QStringList());
        }
        QCOMPARE(Form1->reHistory->toPlainText(), history);
        QVERIFY(!Form1->reHistory->toPlainText().contains(u'\t'));
    }

    // Ctrl+0 says the state, from the history and from "Следующий ход",
    // and changes nothing: the basket, and whose turn it is with the
    // chosen move and whether it still fits, or that the game is over.
    void theStateKeySaysTheState_data()
    {
        QTest::addColumn<Counts>("counts");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("over");
        QTest::addColumn<bool>("fromTheButton");
        QTest::addColumn<QString>("said");
        const QString yourTurn = QStringLiteral("В корзине красных %1 из 3, синих %2, зелёных %3. Ваш ход. ");
        QTest::addRow("nothing chosen") << Counts{0, 1, 2} << -1 << false << false
                                        << yourTurn.arg(0).arg(1).arg(2) + QStringLiteral("Ход не выбран.");
        QTest::addRow("a move that fits") << Counts{0, 1, 2} << 4 << false << false
                                          << yourTurn.arg(0).arg(1).arg(2) + QStringLiteral("Выбрано 2 синих.");
        QTest::addRow("a move that fits, from the button")
            << Counts{2, 1, 0} << 0 << false << true << yourTurn.arg(2).arg(1).arg(0) + QStringLiteral("Выбран 1 красный.");
        QTest::addRow("a move that no longer fits")
            << Counts{1, 2, 0} << 5 << false << false
            << yourTurn.arg(1).arg(2).arg(0) + QStringLiteral("Выбрано 3 синих. Нельзя, синих уже 2.");
        QTest::addRow("a full colour") << Counts{3, 0, 0} << 0 << false << true
                                       << yourTurn.arg(3).arg(0).arg(0)
                + QStringLiteral("Выбран 1 красный. Нельзя, красных уже 3.");
        QTest::addRow("the game over") << Counts{3, 3, 3} << 6 << true << false
                                       << QStringLiteral("В корзине красных 3 из 3, синих 3, зелёных 3. "
                                                         "Игра окончена. Новая игра в меню Игра.");
    }
    void theStateKeySaysTheState()
    {
        QFETCH(Counts, counts);
        QFETCH(int, chosen);
        QFETCH(bool, over);
        QFETCH(bool, fromTheButton);
        QFETCH(QString, said);
        if (over) {
            FinishAGame();
        } else {
            SetUpGame({0, 0, 0});
            if (chosen >= 0)
                Press(Qt::Key_1 + chosen);
            SetUpGame(counts);
        }
        if (fromTheButton)
            Form1->bNextStep->setFocus();
        else
            Form1->reHistory->setFocus();
        const QString history = Form1->reHistory->toPlainText();
        Spoken spoken;
        Press(Qt::Key_0);
        QCOMPARE(spoken.said, QStringList{said});
        // Again, the same.
        Press(Qt::Key_0);
        QCOMPARE(spoken.said, (QStringList{said, said}));
        QCOMPARE(Form1->reHistory->toPlainText(), history);
        QCOMPARE(GameBasket.counts, counts);
        QCOMPARE(Form1->MoveButtonGroup->checkedId(), over ? 6 : chosen);
        QCOMPARE(Form1->bNextStep->isEnabled(), !over);
        QVERIFY(fromTheButton ? Form1->bNextStep->hasFocus() : Form1->reHistory->hasFocus());
    }

    // The state's key belongs to no menu command: the menus keep to having
    // no shortcuts.
    void theStateKeyIsNoMenuShortcut()
    {
        const auto actions = Form1->findChildren<QAction*>();
        for (const QAction* action : actions)
            QVERIFY2(action->shortcuts().isEmpty(), qPrintable(action->text()));
    }

    // The board carries its counts in words.
    void theBoardSaysItsCounts()
    {
        SetUpGame({1, 2, 0});
        QAccessibleInterface* board = QAccessible::queryAccessibleInterface(Form1->Bevel1);
        QCOMPARE(board->text(QAccessible::Name), QStringLiteral("Корзина"));
        QCOMPARE(board->text(QAccessible::Description), QStringLiteral("красных 1 из 3, синих 2, зелёных 0"));
    }

    // The About box's name has the program's name and version, which a
    // screen reader reads when it opens.
    void theAboutBoxIsNamedWithTheProgram()
    {
        QAccessibleInterface* about = QAccessible::queryAccessibleInterface(AboutBox);
        QCOMPARE(about->text(QAccessible::Name), QStringLiteral("О программе Мирвола, Версия " MIRVOLA_VERSION));
        QCOMPARE(AboutBox->windowTitle(), QStringLiteral("О программе"));
    }

private:
    // The player fills the basket and answers "Нет": the game is over.
    static void FinishAGame()
    {
        SetUpGame({3, 3, 2});
        Press(Qt::Key_7);
        ModalDriver driver;
        driver.ExpectKey(Qt::Key_Escape);
        Press(Qt::Key_Return);
        QVERIFY(driver.WaitUntilAnswered());
        QVERIFY(!Form1->bNextStep->isEnabled());
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    std::optional<FreshProgram> program;
};

QTEST_MAIN(KeyboardAndSpeechTest)
#include "KeyboardAndSpeechTest.moc"
