/*
 * Checks the program's four windows against their design and then by use: places, texts, colours
 * and fonts first, then the board, the menus, the dialogs' answers and the ways to leave. Each
 * test function, and each data row of one, gets a new set of windows from init, reached through
 * the global form pointers. Tests that open a dialog queue an answer with ModalDriver before the
 * blocking call, let the answer note what it sees in local variables, and compare those once the
 * call has returned.
 */
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTest>

#include <optional>

#include "tests/ui/UiTestSupport.h"
#include "platform/CircleShape.h"

namespace {

// What a window manager's focus does that comes once a dialog has been
// answered and hidden (openbox, held up under load, focuses the dialog it
// mapped only then): Qt activates the hidden window.
void ActivateOnceHidden(QWidget* dialog)
{
    // setActiveWindow is deprecated in Qt 6, so the warning is silenced for this one call; the
    // test needs Qt to take a hidden window as active, which no ordinary request would do.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(dialog);
    QT_WARNING_POP
}

// Gives the text of labels, buttons and combo boxes, and an empty string for other widgets. Rows
// for frames, groups and the history box thus match the empty default text.
QString TextOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->currentText();
    return {};
}

} // namespace

class WindowTest : public ProgramTest {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init and cleanup around every data row too, so a row cannot see what an earlier
    // one changed.
    void init() { program.emplace(); }
    void cleanup() { program.reset(); }

    void controlsStandWhereDesigned_data()
    {
        // The form column holds the window's object name, which TopLevelNamed looks up, and not
        // its class name.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // Rows are tagged "form.control", such as "Form1.Shape1", so a failure names the control
        // at fault.
        const auto add = [](const char* form, const char* control, QRect r, const QString& text = {}) {
            QTest::newRow(qPrintable(QStringLiteral("%1.%2").arg(QLatin1String(form), QLatin1String(control))))
                << QString::fromLatin1(form) << QString::fromLatin1(control) << r << text;
        };
        // Rows of the board are colours and columns are positions. For c = 1 and k = 2 this gives
        // Shape6 at (100, 53) and sbStep6 at (216, 49) with the text "3", since button texts
        // restart at 1 in each row.
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) {
                add("Form1", qPrintable(QStringLiteral("Shape%1").arg(c * 3 + k + 1)), QRect(20 + 40 * k, 18 + 35 * c, 20, 20));
                add("Form1", qPrintable(QStringLiteral("sbStep%1").arg(c * 3 + k + 1)),
                    QRect(152 + 32 * k, 13 + 36 * c, 30, 30), QString::number(k + 1));
            }
        }
        add("Form1", "Bevel1", QRect(8, 8, 129, 113));
        add("Form1", "bNextStep", QRect(8, 128, 241, 25), QStringLiteral("Следующий ход"));
        add("Form1", "reHistory", QRect(8, 160, 241, 137));

        add("fSettings", "Label4", QRect(16, 8, 245, 16), QStringLiteral("Начальное количество шариков:"));
        add("fSettings", "Label1", QRect(104, 37, 61, 16), QStringLiteral("Красных"));
        add("fSettings", "cbRed", QRect(192, 32, 41, 21), QStringLiteral("0"));
        add("fSettings", "Label2", QRect(104, 61, 46, 16), QStringLiteral("Синих"));
        add("fSettings", "cbBlue", QRect(192, 56, 41, 21), QStringLiteral("0"));
        add("fSettings", "Label3", QRect(104, 85, 63, 16), QStringLiteral("Зелёных"));
        add("fSettings", "cbGreen", QRect(192, 80, 41, 21), QStringLiteral("0"));
        add("fSettings", "rgFirstStep", QRect(1, 112, 289, 57));
        add("fSettings", "Label5", QRect(8, 184, 132, 16), QStringLiteral("Уровень сложности:"));
        add("fSettings", "cbDifficult", QRect(152, 184, 65, 21), QStringLiteral("5"));
        add("fSettings", "cbUseSettings", QRect(16, 264, 153, 17), QStringLiteral("Использовать настройки"));

        add("OKBottomDlg", "Bevel1", QRect(8, 8, 297, 89));
        add("OKBottomDlg", "Label1", QRect(54, 32, 205, 41), QStringLiteral("Вы выиграли!"));
        add("OKBottomDlg", "Label2", QRect(56, 136, 201, 21), QStringLiteral("Хотите сыграть ещё раз?"));
        add("OKBottomDlg", "OKBtn", QRect(79, 180, 75, 25), QStringLiteral("Да"));
        add("OKBottomDlg", "CancelBtn", QRect(159, 180, 75, 25), QStringLiteral("Нет"));

        add("AboutBox", "Panel1", QRect(8, 8, 281, 161));
        add("AboutBox", "OKButton", QRect(111, 180, 75, 25), QStringLiteral("OK"));
        add("AboutBox", "Comments", QRect(8, 104, 3, 13), QString());
    }

    void controlsStandWhereDesigned()
    {
        QFETCH(QString, form);
        QFETCH(QString, control);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QWidget* window = TopLevelNamed(form);
        QVERIFY(window);
        auto* widget = window->findChild<QWidget*>(control);
        QVERIFY2(widget, qPrintable(control));
        // The main window's places are in its client area, whichever frame
        // holds the control.
        const auto* main = qobject_cast<QMainWindow*>(window);
        // In a dialog the place is taken from the control's direct parent, so a control inside a
        // panel is measured from that panel's corner.
        const QWidget* client = main ? main->centralWidget() : widget->parentWidget();
        QCOMPARE(QRect(widget->mapTo(client, QPoint(0, 0)), widget->size()), geometry);
        QCOMPARE(TextOf(widget), text);
    }

    void labelsInTheAboutPanelStartWhereDesigned()
    {
        // Places and widths of these labels depend on the font's metrics, so the test means
        // something only with the expected faces installed.
        MIRVOLA_SKIP_WITHOUT(MissingLiberationFaces());
        const struct {
            const char* name;
            QPoint topLeft;
            QString text;
        } labels[] = {
            {"ProductName", {96, 24}, QStringLiteral("Мирвола")},
            {"Version", {112, 72}, QStringLiteral("Версия " MIRVOLA_VERSION)},
            {"Copyright", {72, 120}, {}},
        };
        for (const auto& l : labels) {
            auto* label = AboutBox->Panel1->findChild<QLabel*>(QString::fromLatin1(l.name));
            QVERIFY(label);
            QCOMPARE(label->parentWidget(), AboutBox->Panel1);
            QCOMPARE(label->pos(), l.topLeft);
            if (!l.text.isEmpty())
                QCOMPARE(label->text(), l.text);
            // The label must be at least as wide as its contents ask for, or the text would be cut
            // off.
            QVERIFY(label->width() >= label->sizeHint().width());
        }
    }

    void windowsHaveTheirCaptionsAndClientSizes()
    {
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Мирвола"));
        QCOMPARE(Form1->centralWidget()->size(), QSize(259, 306));
        // The window has not been shown, so its layout is run by hand before the places of menu
        // bar and central widget are read.
        Form1->layout()->activate();
        QCOMPARE(Form1->centralWidget()->y(), Form1->menuBar()->height());
        // The menu bar's height depends on style and font, so the window's height is expressed as
        // the fixed client height of 306 plus whatever the bar takes.
        QCOMPARE(Form1->size(), QSize(259, 306 + Form1->menuBar()->height()));
        QCOMPARE(Form1->pos(), QPoint(192, 107));
        QVERIFY(!Form1->windowIcon().isNull());
        // value(0) yields an invalid size when the icon has none, so an empty icon fails the
        // comparison and does not index past the list.
        QCOMPARE(Form1->windowIcon().availableSizes().value(0), QSize(32, 32));

        const struct {
            QWidget* window;
            QString caption;
            QSize size;
        } dialogs[] = {
            {fSettings, QStringLiteral("Настройка"), {292, 291}},
            {OKBottomDlg, QStringLiteral("Результат"), {313, 214}},
            {AboutBox, QStringLiteral("О программе"), {298, 213}},
        };
        for (const auto& d : dialogs) {
            QCOMPARE(d.window->windowTitle(), d.caption);
            QCOMPARE(d.window->size(), d.size);
            // Minimum and maximum equal to the size mean the dialog cannot be resized.
            QCOMPARE(d.window->minimumSize(), d.size);
            QCOMPARE(d.window->maximumSize(), d.size);
            QVERIFY(!d.window->isVisible());
        }
    }

    void colours()
    {
        const QColor rowColours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0)};
        // Dividing by 3 turns a button index into its row: 0 to 2 are red, 3 to 5 blue, 6 to 8
        // green. Both palette groups are checked, so the colour must hold when the window loses
        // activation.
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(Form1->MoveButtons[i]->palette().color(QPalette::Active, QPalette::ButtonText), rowColours[i / 3]);
            QCOMPARE(Form1->MoveButtons[i]->palette().color(QPalette::Inactive, QPalette::ButtonText), rowColours[i / 3]);
        }
        QCOMPARE(FontColor(fSettings->Label1), rowColours[0]);
        QCOMPARE(FontColor(fSettings->Label2), rowColours[1]);
        QCOMPARE(FontColor(fSettings->Label3), rowColours[2]);
        QCOMPARE(FontColor(OKBottomDlg->Label1), rowColours[0]);
        QCOMPARE(FontColor(OKBottomDlg->Label2), QColor(0, 0, 128));
        QCOMPARE(FontColor(AboutBox->ProductName), rowColours[0]);
    }

    void fontsAreTheDesignedPixelHeights()
    {
        // pixelSize is -1 for a font set in points, so these comparisons also show that the fonts
        // are set in pixels and do not change with the screen's resolution.
        QCOMPARE(Form1->font().pixelSize(), 11);
        QCOMPARE(Form1->reHistory->font().pixelSize(), 11);
        QCOMPARE(fSettings->Label4->font().pixelSize(), 13);
        QVERIFY(fSettings->Label4->font().bold() && fSettings->Label4->font().underline());
        QVERIFY(fSettings->Label1->font().italic());
        QCOMPARE(OKBottomDlg->Label1->font().pixelSize(), 35);
        QVERIFY(OKBottomDlg->Label1->font().italic());
        QCOMPARE(OKBottomDlg->Label2->font().pixelSize(), 19);
        QCOMPARE(AboutBox->ProductName->font().pixelSize(), 21);
        // Missing faces are stood in for by metric-compatible ones.
        QVERIFY(!QFont::substitutes(QStringLiteral("MS Sans Serif")).isEmpty());
        QVERIFY(!QFont::substitutes(QStringLiteral("Times New Roman")).isEmpty());
    }

    void historyBoxIsAsDesigned()
    {
        QTextEdit* history = Form1->reHistory;
        QCOMPARE(history->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(history->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(history->lineWrapMode(), QTextEdit::WidgetWidth);
        QVERIFY(!history->isReadOnly());
        QVERIFY(history->toPlainText().isEmpty());
        // Follows the focus chain from the button past widgets that do not take Tab, which finds
        // where the Tab key leads next: the history box.
        QWidget* next = Form1->bNextStep->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, history);
    }

    void boardShowsTheCounts_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("count");
        for (int colour = 0; colour < 3; ++colour) {
            // Counts run one past each end of the 0 to 3 a colour can show, so the board is also
            // tried with -1 and 4. With three colours that makes 18 rows.
            for (int count = -1; count <= 4; ++count)
                QTest::newRow(qPrintable(QStringLiteral("colour %1 count %2").arg(colour).arg(count))) << colour << count;
        }
    }

    void boardShowsTheCounts()
    {
        QFETCH(int, colour);
        QFETCH(int, count);
        const QColor fills[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0)};
        // The other two colours stay at 1, so a change that spills into a neighbouring row is
        // noticed.
        Counts counts{1, 1, 1};
        counts[colour] = static_cast<std::int16_t>(count);
        SetUpGame(counts);
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) {
                // Balls fill from the left: a count of 2 colours the first two and leaves the
                // third white, -1 colours none and 4 colours all three.
                const QColor expected = k < counts[c] ? fills[c] : QColor(255, 255, 255);
                QCOMPARE(Form1->Balls[c * 3 + k]->BrushColor(), expected);
            }
            // A move is open while the colour stays within 3. At a count of 2 only the button for
            // 1 is enabled; at -1 all three are, and at 4 none.
            for (int amount = 1; amount <= 3; ++amount)
                QCOMPARE(Form1->MoveButtons[c * 3 + amount - 1]->isEnabled(), counts[c] + amount <= 3);
        }
    }

    void fullBasketShowsNineBallsAndNoMoves()
    {
        SetUpGame({3, 3, 3});
        for (int i = 0; i < 9; ++i) {
            QVERIFY(Form1->Balls[i]->BrushColor() != QColor(255, 255, 255));
            QVERIFY(!Form1->MoveButtons[i]->isEnabled());
        }
    }

    void moveButtonsFormOneGroupThatNeverEmpties()
    {
        // With an empty basket all nine buttons are enabled, so the clicks below are not refused.
        SetUpGame({0, 0, 0});
        for (QToolButton* b : Form1->MoveButtons) {
            QVERIFY(!b->isChecked());
            // Without a focus policy, a click on a move button leaves the keyboard focus where it
            // was.
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            QCOMPARE(b->group(), Form1->sbStep1->group());
        }
        QVERIFY(Form1->sbStep1->group()->exclusive());

        ClickMove(4);
        QVERIFY(Form1->sbStep5->isChecked());
        // A second click on the button that is down must not release it, as an exclusive group
        // keeps its checked button.
        ClickMove(4);
        QVERIFY(Form1->sbStep5->isChecked());
        ClickMove(0);
        QVERIFY(Form1->sbStep1->isChecked());
        QVERIFY(!Form1->sbStep5->isChecked());

        // Disabled, it stays down and takes no click.
        SetUpGame({3, 0, 0});
        // Red is at 3, so adding one more is not possible and sbStep1 is disabled, yet the choice
        // made before stays.
        QVERIFY(!Form1->sbStep1->isEnabled());
        QVERIFY(Form1->sbStep1->isChecked());
        SetUpGame({3, 2, 0});
        // Index 5 is the blue button for three, and 2 + 3 exceeds 3, so it is disabled and the
        // click must change nothing.
        ClickMove(5);
        QVERIFY(!Form1->sbStep6->isChecked());
        QVERIFY(Form1->sbStep1->isChecked());
        SetUpGame({0, 0, 0});
        QVERIFY(Form1->sbStep1->isChecked());
        // Adding up the checked flags shows that exactly one button is down after all the changes.
        int down = 0;
        for (QToolButton* b : Form1->MoveButtons)
            down += b->isChecked();
        QCOMPARE(down, 1);
    }

    void menuTree()
    {
        const QList<QAction*> bar = Form1->MainMenu1->actions();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->menu(), Form1->N1);
        QCOMPARE(bar[1]->menu(), Form1->N5);
        QCOMPARE(Form1->N1->title(), QStringLiteral("Игра"));
        QCOMPARE(Form1->N5->title(), QStringLiteral("Справка"));
        const QList<QAction*> game = Form1->N1->actions();
        // Comparing whole lists fixes both the order and the absence of further entries.
        QCOMPARE(game, (QList<QAction*>{Form1->N2, Form1->N9, Form1->N3, Form1->N4}));
        QCOMPARE(Form1->N2->text(), QStringLiteral("Новая"));
        QCOMPARE(Form1->N9->text(), QStringLiteral("Настройка"));
        QVERIFY(Form1->N3->isSeparator());
        QCOMPARE(Form1->N4->text(), QStringLiteral("Выход"));
        QCOMPARE(Form1->N5->actions(), (QList<QAction*>{Form1->N8}));
        QCOMPARE(Form1->N8->text(), AboutCommandText);
        // N3 is left out because it is the separator.
        for (QAction* a : {Form1->N2, Form1->N9, Form1->N4, Form1->N8})
            QVERIFY(a->shortcut().isEmpty() && !a->text().contains(u'&'));
    }

    void resultDialogFirstFocusesYes()
    {
        ModalDriver driver;
        QWidget* focused = nullptr;
        // ShowModal returns only after the dialog has closed, so the answer is queued beforehand
        // and reads the focus while the dialog is still open.
        driver.Expect([&](QWidget* window) {
            focused = window->focusWidget();
            window->close();
        });
        OKBottomDlg->ShowModal();
        QCOMPARE(focused, OKBottomDlg->OKBtn);
    }

    void resultDialogAnswers_data()
    {
        // The focus column holds one of three forms: a button's object name to press the key on,
        // "click:" with a name to click it, or "close" for the close box. The key is 0 where it is
        // not used.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter on Да") << "OKBtn" << int(Qt::Key_Return) << mrOk;
        QTest::newRow("keypad Enter on Да") << "OKBtn" << int(Qt::Key_Enter) << mrOk;
        QTest::newRow("Enter on Нет") << "CancelBtn" << int(Qt::Key_Return) << mrCancel;
        QTest::newRow("Esc on Да") << "OKBtn" << int(Qt::Key_Escape) << mrCancel;
        QTest::newRow("Esc on Нет") << "CancelBtn" << int(Qt::Key_Escape) << mrCancel;
        QTest::newRow("click Да") << "click:OKBtn" << 0 << mrOk;
        QTest::newRow("click Нет") << "click:CancelBtn" << 0 << mrCancel;
        QTest::newRow("close box") << "close" << 0 << mrCancel;
    }

    void resultDialogAnswers()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, result);
        ModalDriver driver;
        driver.Expect([&](QWidget* window) {
            // mid(6) drops the six characters of "click:", so "click:CancelBtn" leaves
            // "CancelBtn", which FindButton matches by object name.
            if (focus == QLatin1String("close"))
                window->close();
            else if (focus.startsWith(QLatin1String("click:")))
                FindButton(window, focus.mid(6))->click();
            else {
                QWidget* button = FindButton(window, focus);
                // The focus is set first so that the key acts on the button the row names and not
                // on the one the dialog chose when it opened.
                button->setFocus();
                QTest::keyClick(button, static_cast<Qt::Key>(key));
            }
        });
        QCOMPARE(OKBottomDlg->ShowModal(), result);
        QVERIFY(!OKBottomDlg->isVisible());
    }

    void dialogsKeepTheirFocusThroughALateActivation_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("focus");
        // Enter on the control that has the focus, or the close box.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("result dialog: Enter answers Да") << "result" << "OKBtn" << int(Qt::Key_Return) << mrOk;
        // An answer of 0 closes the window without pressing a key, so this row checks only which
        // control has the focus.
        QTest::newRow("settings dialog") << "settings" << "cbRed" << 0 << mrCancel;
    }

    void dialogsKeepTheirFocusThroughALateActivation()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, focus);
        QFETCH(int, answer);
        QFETCH(int, result);
        // The two dialogs have different types, and the conditional needs one common type, hence
        // the casts to the shared base.
        ModalForm* form = dialog == QLatin1String("result") ? static_cast<ModalForm*>(OKBottomDlg)
                                                              : static_cast<ModalForm*>(fSettings);
        ModalDriver driver;
        // The first showing only brings the dialog into the state under test: answered, hidden,
        // and then activated late. The second showing is the one that is checked.
        driver.ExpectCloseBox();
        form->ShowModal();
        QVERIFY(!form->isVisible());
        ActivateOnceHidden(form);
        QString focused;
        driver.Expect([&](QWidget* window) {
            QWidget* widget = window->focusWidget();
            // A window without a focus widget gives an empty name and is closed, so the test fails
            // in the comparison below and not on a null pointer.
            focused = widget ? widget->objectName() : QString();
            if (answer && widget)
                QTest::keyClick(widget, static_cast<Qt::Key>(answer));
            else
                window->close();
        });
        QCOMPARE(form->ShowModal(), result);
        QCOMPARE(focused, focus);
    }

    void aboutBoxClosesOnEnterAndOkButNotEsc()
    {
        ModalDriver driver;
        bool stillOpenAfterEsc = false;
        driver.Expect([&](QWidget* window) {
            QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
            // Read between the two keys: had Esc closed the box, this would be false, and the
            // result alone could not tell which key had ended it.
            stillOpenAfterEsc = window->isVisible();
            QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(AboutBox->ShowModal(), mrOk);
        QVERIFY(stillOpenAfterEsc);

        // The same driver serves all three showings, each with its own queued answer.
        driver.ExpectClick(QStringLiteral("OK"));
        QCOMPARE(AboutBox->ShowModal(), mrOk);
        // The close box must give mrCancel, unlike Enter and the button, which both give mrOk.
        driver.ExpectCloseBox();
        QCOMPARE(AboutBox->ShowModal(), mrCancel);
    }

    void dialogsOpenCentredThenWhereTheyWereLeft()
    {
        // The frame is centred wherever the platform tells one: the window
        // manager's answer, the main window's frame, or the dialog's own
        // once it shows. A window without a frame is centred as it is.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        ModalDriver driver;
        QSize centred;
        QPoint first;
        // Integer division decides the odd pixel. On an 800 by 800 screen at (0, 0), an outer size
        // of 298 by 213 gives x = 502 / 2 = 251 and y = 587 / 2 = 293.
        const auto centredTopLeft = [&screen](QSize outer) {
            return QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                          screen.y() + (screen.height() - outer.height()) / 2);
        };
        driver.Expect([&](QWidget* window) {
            // With no framed main window to take the frame from, the dialog
            // is centred anew by its own frame once the window manager has
            // put one around it.
            static_cast<void>(QTest::qWaitFor(
                [&] { return window->pos() == centredTopLeft(window->frameGeometry().size()); }, 2000));
            // The result of the wait is dropped, since a dialog that never got centred is reported
            // by the comparison at the end, with both positions shown.
            centred = window->frameGeometry().size();
            first = window->pos();
            // The move comes after the first position is noted, and gives the second opening a
            // place that differs from the centre.
            window->move(first + QPoint(30, 20));
            window->close();
        });
        QPoint second;
        driver.Expect([&](QWidget* window) {
            second = window->pos();
            window->close();
        });
        // The checks wait until both showings are over: a failing QCOMPARE returns only from the
        // function it stands in, so inside an answer it would leave that lambda and not the test.
        AboutBox->ShowModal();
        AboutBox->ShowModal();
        // expandedTo takes the larger of each dimension, so equality holds only if the frame is at
        // least 298 wide and 213 high.
        QCOMPARE(centred.expandedTo(QSize(298, 213)), centred);
        QCOMPARE(first, centredTopLeft(centred));
        QCOMPARE(second, first + QPoint(30, 20));
    }

    void menuOpensTheAboutBox()
    {
        ModalDriver driver;
        QString caption;
        driver.Expect([&](QWidget* window) {
            caption = window->windowTitle();
            window->close();
        });
        // The comparisons that follow rely on trigger() returning only once the box has been
        // closed, when the answer has filled in the caption.
        Form1->N8->trigger();
        QCOMPARE(caption, QStringLiteral("О программе"));
        // Nothing left in the queue shows that the command really opened a modal window.
        QCOMPARE(driver.Pending(), 0);
    }

    void exitAndCloseBoxEndTheLoopWithZero_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Выход") << true;
        QTest::newRow("close box") << false;
    }

    void exitAndCloseBoxEndTheLoopWithZero()
    {
        QFETCH(bool, byMenu);
        Form1->show();
        // The window has to be on screen first, since the application's loop is expected to end
        // when it closes.
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        // A timer of zero fires only once the loop below is running; ending the program before
        // exec() starts would not end that loop. Form1 as context drops the call if the window is
        // gone.
        QTimer::singleShot(0, Form1, [byMenu] {
            if (byMenu)
                Form1->N4->trigger();
            else
                Form1->close();
        });
        // Both ways out must end the loop by themselves, with the exit code of a normal end.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!Form1->isVisible());
    }
private:
    // Optional, so that no window is built until init runs, after the base class has done the
    // program's start-up, and so that each test can replace the whole set.
    std::optional<FreshProgram> program;
};

// QTEST_MAIN calls the inherited initMain before it creates the application, which is the last
// moment to choose the platform, and creates the test object after it, so Initialize finds an
// application.
QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
