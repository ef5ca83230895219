#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTest>

#include <optional>

#include "tests/ui/UiTestSupport.h"
#include "platform/CircleShape.h"

namespace {

// Ends the whole run if there is no interface, so callers can use the result without a null check.
QAccessibleInterface* Accessible(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
    return face;
}

QString NameOf(QWidget* widget)
{
    return Accessible(widget)->text(QAccessible::Name);
}

// Takes any QObject, since menu commands are acted on as well as widgets. A failed QVERIFY leaves
// only this helper: the test is marked as failed, but its caller carries on.
void Act(QObject* object, const QString& action)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    QVERIFY(face && face->actionInterface());
    face->actionInterface()->doAction(action);
}

// What a screen reader is told of «Следующий ход» being switched: "on" or
// "off", the state as each change went. Where Qt sends no accessibility
// events (offscreen before Qt 6.8), each switch sends the one Qt sends.
class NextStepSwitches : public QObject {
public:
    NextStepSwitches() { Form1->bNextStep->installEventFilter(this); }

    QStringList Told() const
    {
        QStringList told;
        for (const SentAccessibleEvents::Sent& sent : events.sent) {
            if (sent.object == Form1->bNextStep && sent.type == QAccessible::StateChanged && sent.changed.disabled)
                told << (sent.state.disabled ? QStringLiteral("off") : QStringLiteral("on"));
        }
        return told;
    }

    int switched = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == Form1->bNextStep && event->type() == QEvent::EnabledChange) {
            ++switched;
            QAccessible::State disabled;
            disabled.disabled = true;
            QAccessibleStateChangeEvent change(watched, disabled);
            SendAsQtDoes(change);
        }
        return false;
    }

private:
    SentAccessibleEvents events;
};

} // namespace

class AccessibilityTest : public ProgramTest {
    Q_OBJECT

private Q_SLOTS:
    // Turns accessibility on without an assistive tool attached.
    void initTestCase() { QAccessible::setActive(true); }

    // Runs before each test function and again for each data row, so no row sees the basket or
    // history of the one before.
    void init()
    {
        program.emplace();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    // Runs even when a check has left the test early, so the next init starts from nothing.
    void cleanup() { program.reset(); }

    void everyControlHasARussianName()
    {
        const QList<QWidget*> windows{Form1, fSettings, OKBottomDlg, AboutBox};
        for (QWidget* window : windows) {
            const auto controls = window->findChildren<QWidget*>();
            for (QWidget* control : controls) {
                const bool takesPart = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control)
                    || qobject_cast<QTextEdit*>(control) || qobject_cast<CircleShape*>(control)
                    || qobject_cast<QLabel*>(control);
                // Qt's own helpers (the menu bar's overflow button) are not ours to name.
                if (!takesPart || control->objectName() == QLatin1String("Comments")
                    || control->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                const QString name = NameOf(control);
                QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
                const bool cyrillic = std::any_of(name.begin(), name.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
                QVERIFY2(cyrillic || name == QLatin1String("OK"), qPrintable(control->objectName() + u' ' + name));
            }
        }
    }

    void comboBoxesAreNamedByTheirLabels_data()
    {
        // The windows are made for each test function, after its data.
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("name");
        QTest::newRow("cbRed") << "cbRed" << QStringLiteral("Красных");
        QTest::newRow("cbBlue") << "cbBlue" << QStringLiteral("Синих");
        QTest::newRow("cbGreen") << "cbGreen" << QStringLiteral("Зелёных");
        QTest::newRow("cbDifficult") << "cbDifficult" << QStringLiteral("Уровень сложности");
    }

    void comboBoxesAreNamedByTheirLabels()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, name);
        auto* box = fSettings->findChild<QComboBox*>(boxName);
        QVERIFY(box);
        QAccessibleInterface* face = Accessible(box);
        QCOMPARE(face->role(), QAccessible::ComboBox);
        QCOMPARE(face->text(QAccessible::Name), name);
        QCOMPARE(face->text(QAccessible::Value), box->currentText());
        // The edit field, which holds the focus and the text, says the same.
        QCOMPARE(NameOf(box->lineEdit()), name);
        QCOMPARE(face->child(1)->object(), box->lineEdit());
        // The box reads as its field's text, for a review of the window.
        QAccessibleTextInterface* text = face->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), box->currentText());
        box->setEditText(QStringLiteral("2"));
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("2"));
        QCOMPARE(text->characterRect(0), Accessible(box->lineEdit())->textInterface()->characterRect(0));
    }

    void menusAreNamed()
    {
        QCOMPARE(NameOf(Form1->MainMenu1), QStringLiteral("Главное меню"));
        QCOMPARE(NameOf(Form1->N1), QStringLiteral("Игра"));
        QCOMPARE(NameOf(Form1->N5), QStringLiteral("Справка"));
        QAccessibleInterface* bar = Accessible(Form1->MainMenu1);
        QCOMPARE(bar->child(0)->text(QAccessible::Name), QStringLiteral("Игра"));
        // The bar's entry and the menu it opens are separate interfaces, one inside the other, and
        // both must lead to N1.
        QCOMPARE(bar->child(0)->child(0)->object(), Form1->N1);
    }

    void ballsAreImagesInsideTheBoard()
    {
        QAccessibleInterface* board = Accessible(Form1->Bevel1);
        QCOMPARE(board->role(), QAccessible::Grouping);
        QCOMPARE(board->childCount(), 9);
        for (int i = 0; i < 9; ++i) {
            QAccessibleInterface* ball = board->child(i);
            QCOMPARE(ball->object(), Form1->Balls[i]);
            QCOMPARE(ball->role(), QAccessible::Graphic);
            // The link must hold in both directions, or a reader that moves from a ball to its
            // parent would end up outside the board.
            QCOMPARE(ball->parent()->object(), Form1->Bevel1);
        }
    }

    // An action that opened the modal window directly would not return until that window closed,
    // leaving the screen reader waiting. So nothing may have been seen when Act returns, and the
    // window appears only once the event loop runs.
    void aMenuCommandAnswersBeforeItsWindowOpens()
    {
        ModalDriver driver;
        // Set before the action, since the modal window's own loop will be running when the click
        // is due.
        driver.ExpectClick(QStringLiteral("OK"));
        Act(Form1->N8, QAccessibleActionInterface::pressAction());
        QVERIFY(driver.seen.empty());
        QTRY_COMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].caption, QStringLiteral("О программе"));
    }

    void nothingInTheMainWindowActsWhileAModalWindowIsOpen()
    {
        SetUpGame({0, 0, 0});
        // Gives the toggle of sbStep9 something to displace: the move buttons exclude one another,
        // so a toggle that worked would uncheck this one.
        Form1->sbStep1->setChecked(true);
        const QString history = Form1->reHistory->toPlainText();
        ModalDriver driver;
        // Runs while the settings window is open. It tries a new game, another move and the
        // playing of the chosen move.
        driver.Expect([](QWidget* settings) {
            Act(Form1->N2, QAccessibleActionInterface::pressAction());
            Act(Form1->sbStep9, QAccessibleActionInterface::toggleAction());
            Act(Form1->bNextStep, QAccessibleActionInterface::pressAction());
            // A command that slipped through would run once control is
            // back in the event loop, after this window has closed.
            settings->close();
        });
        Form1->N9->trigger();
        // Delivers whatever the three attempts may have queued, so a delayed command shows up in
        // the checks below.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(Form1->reHistory->toPlainText(), history);
        QVERIFY(Form1->sbStep1->isChecked());
        QCOMPARE(GameBasket.counts, (std::array<std::int16_t, 3>{0, 0, 0}));
    }

    void comboBoxesAreLabelledByTheirLabels()
    {
        // Each relation pairs an interface with its kind, and first is the label itself. This is a
        // separate link from the name, which could be right without it.
        const auto labels = Accessible(fSettings->cbRed)->relations(QAccessible::Label);
        QVERIFY(!labels.isEmpty());
        QCOMPARE(labels.front().first->text(QAccessible::Name), QStringLiteral("Красных"));
    }

    // The radio buttons are the group's members, not labelled by it (which
    // has a screen reader say the group's title at every arrow); they keep
    // the state and the action of a radio button.
    void radioButtonsAreNotLabelledByTheirGroup()
    {
        for (QRadioButton* button : {fSettings->rbPlayer, fSettings->rbComputer, fSettings->rbRandom}) {
            QAccessibleInterface* face = Accessible(button);
            QCOMPARE(face->role(), QAccessible::RadioButton);
            QCOMPARE(face->text(QAccessible::Name), button->text());
            QCOMPARE(face->parent()->object(), fSettings->rgFirstStep);
            const auto labels = face->relations(QAccessible::Label);
            for (const auto& relation : labels)
                QVERIFY2(relation.first->object() != fSettings->rgFirstStep, qPrintable(button->objectName()));
            QVERIFY(face->state().checkable);
            QCOMPARE(bool(face->state().checked), button->isChecked());
        }
        Act(fSettings->rbComputer, QAccessibleActionInterface::toggleAction());
        QVERIFY(fSettings->rbComputer->isChecked());
        QVERIFY(Accessible(fSettings->rbComputer)->state().checked);
        QVERIFY(!fSettings->rbRandom->isChecked());
    }

    void ballsSayTheirColourAndWhetherTheyAreThere()
    {
        // The shapes run in threes: 1 to 3 red, 4 to 6 blue, 7 to 9 green. With one red ball,
        // Shape1 is there and Shape2 is not; no blue leaves Shape4 out, and three green fill the
        // row up to Shape9.
        SetUpGame({1, 0, 3});
        QCOMPARE(NameOf(Form1->Shape1), QStringLiteral("красный шар 1, есть"));
        QCOMPARE(NameOf(Form1->Shape2), QStringLiteral("красный шар 2, нет"));
        QCOMPARE(NameOf(Form1->Shape4), QStringLiteral("синий шар 1, нет"));
        QCOMPARE(NameOf(Form1->Shape9), QStringLiteral("зелёный шар 3, есть"));
    }

    // A screen reader says "двоеточие" for a colon: no name or description
    // that the program gives, or that is taken from a label, has one, in
    // any window, with the basket empty, part full or full. The labels
    // still show theirs.
    void noNameHasAColon_data()
    {
        QTest::addColumn<Counts>("counts");
        QTest::addRow("empty") << Counts{0, 0, 0};
        QTest::addRow("part full") << Counts{1, 2, 3};
        QTest::addRow("full") << Counts{3, 3, 3};
    }
    void noNameHasAColon()
    {
        QFETCH(Counts, counts);
        SetUpGame(counts);
        QStringList colons;
        std::function<void(QAccessibleInterface*, int)> visit = [&](QAccessibleInterface* face, int depth) {
            // The history's text is the record of the run, as it is written.
            if (!face || depth > 12 || face->object() == Form1->reHistory)
                return;
            for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Description}) {
                if (face->text(t).contains(u':'))
                    colons << face->text(t);
            }
            for (int i = 0; i < face->childCount(); ++i)
                visit(face->child(i), depth + 1);
        };
        const QList<QWidget*> windows{Form1, fSettings, OKBottomDlg, AboutBox};
        for (QWidget* window : windows)
            visit(Accessible(window), 0);
        QVERIFY2(colons.isEmpty(), qPrintable(colons.join(u'|')));
        QCOMPARE(fSettings->Label5->text(), QStringLiteral("Уровень сложности:"));
        QCOMPARE(NameOf(fSettings->Label5), QStringLiteral("Уровень сложности"));
        QCOMPARE(NameOf(fSettings->Label4), QStringLiteral("Начальное количество шариков"));
    }

    // A colour holds at most 3 balls. With 2 blue, adding 2 would make 4, so sbStep5 is barred,
    // while adding 1 makes exactly 3 and sbStep4 stays open. The name has to say so as well as the
    // disabled state.
    void moveButtonsSayTheirMoveAndState()
    {
        SetUpGame({0, 2, 0});
        QCOMPARE(NameOf(Form1->sbStep1), QStringLiteral("добавить 1 красный"));
        // Barred: blue holds 2.
        QCOMPARE(NameOf(Form1->sbStep5), QStringLiteral("нельзя добавить 2 синих"));
        QCOMPARE(NameOf(Form1->sbStep4), QStringLiteral("добавить 1 синий"));
        QCOMPARE(NameOf(Form1->sbStep9), QStringLiteral("добавить 3 зелёных"));
        QVERIFY(Accessible(Form1->sbStep5)->state().disabled);
        QVERIFY(!Accessible(Form1->sbStep4)->state().disabled);
        QVERIFY(Accessible(Form1->sbStep4)->state().checkable);
    }

    void aScreenReaderCanPlay()
    {
        SetUpGame({0, 0, 0});
        QAccessibleInterface* move = Accessible(Form1->sbStep3);
        QAccessibleActionInterface* actions = move->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction())
                || actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        const QString action = actions->actionNames().contains(QAccessibleActionInterface::toggleAction())
            ? QAccessibleActionInterface::toggleAction()
            : QAccessibleActionInterface::pressAction();
        actions->doAction(action);
        QVERIFY(Form1->sbStep3->isChecked());
        QVERIFY(Accessible(Form1->sbStep3)->state().checked);
        QCOMPARE(Form1->sbStep3->focusPolicy(), Qt::NoFocus);

        // The press is animated: the click lands a moment later.
        Accessible(Form1->bNextStep)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QAccessibleTextInterface* text = Accessible(Form1->reHistory)->textInterface();
        QVERIFY(text);
        QTRY_VERIFY(text->text(0, text->characterCount()).contains(QStringLiteral("Вы : 3 красный(х)")));
        QCOMPARE(GameBasket.counts[Red], std::int16_t{3});
    }
    void nextStepIsToldOnlyWhereAHandlerLeavesItChanged_data()
    {
        QTest::addColumn<Counts>("start");
        // The move played, or -1 for a new game with the computer first
        // from a game that was over.
        QTest::addColumn<int>("move");
        // The button clicked in the window that shows, if one does.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("switched");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QStringList>("toldAsTheWindowShows");
        QTest::newRow("a turn that goes on") << Counts{0, 0, 0} << 0 << QString() << 2 << QStringList{}
                                             << QStringList{};
        QTest::newRow("the computer's win, «Нет»") << Counts{3, 0, 0} << 5 << "Нет" << 3 << QStringList{"off"}
                                                    << QStringList{};
        QTest::newRow("the computer's win, «Да»") << Counts{3, 0, 0} << 5 << "Да" << 2 << QStringList{}
                                                   << QStringList{};
        QTest::newRow("the computer finds no move") << Counts{2, 3, 4} << 0 << "OK" << 1 << QStringList{"off"}
                                                     << QStringList{"off"};
        // On 3/2/0 two green balls are the computer's one best move.
        QTest::newRow("a new game, the computer first") << Counts{3, 2, 0} << -1 << QString() << 3
                                                         << QStringList{"on"} << QStringList{};
    }

    // Off while the computer moves and on again within the handler, it is
    // told nothing of that; where the handler leaves it otherwise than it
    // found it, it is told so once, with its state, and before a message
    // box that says why shows.
    void nextStepIsToldOnlyWhereAHandlerLeavesItChanged()
    {
        QFETCH(Counts, start);
        QFETCH(int, move);
        QFETCH(QString, answer);
        QFETCH(int, switched);
        QFETCH(QStringList, told);
        QFETCH(QStringList, toldAsTheWindowShows);
        SetUpGame(start);
        if (move < 0) {
            UseSettings(QString::number(start[0]), QString::number(start[1]), QString::number(start[2]), 1);
            Form1->bNextStep->setEnabled(false);
        } else {
            ClickMove(move);
        }
        const int mark = NextHistoryLine();
        NextStepSwitches switches;
        ModalDriver driver;
        QStringList toldThen;
        if (!answer.isEmpty()) {
            driver.Expect([&](QWidget* window) {
                toldThen = switches.Told();
                FindButton(window, answer)->click();
            });
        }
        if (move < 0)
            Form1->N2->trigger();
        else
            Form1->bNextStep->click();
        QVERIFY(driver.WaitUntilAnswered());
        if (answer == QStringLiteral("Да"))
            QTRY_COMPARE(HistoryLinesSince(mark).back().text, QStringLiteral("Новая игра"));
        QCOMPARE(switches.switched, switched);
        QCOMPARE(switches.Told(), told);
        QCOMPARE(toldThen, toldAsTheWindowShows);
        QCOMPARE(Accessible(Form1->bNextStep)->state().disabled, !Form1->bNextStep->isEnabled());
    }

private:
    // Optional, so that one test object can destroy and remake the program between tests.
    std::optional<FreshProgram> program;
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
