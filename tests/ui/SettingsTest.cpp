#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include <optional>

#include "tests/ui/UiTestSupport.h"

namespace {

using Counts = std::array<std::int16_t, 3>;

QString LastLines(int n)
{
    const QStringList lines = Form1->reHistory->toPlainText().split(u'\n');
    return lines.mid(std::max<qsizetype>(0, lines.size() - 1 - n), n).join(u'|');
}

// Types into a combo box's edit field the way the player does.
void Type(QComboBox* box, const QString& keys, bool replaceAll = true)
{
    QLineEdit* edit = box->lineEdit();
    if (replaceAll)
        edit->selectAll();
    QTest::keyClicks(edit, keys);
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        program.emplace();
        fake_crand::SetNow(5000);
    }

    void cleanup() { program.reset(); }

    // The dialog as the program starts.
    void firstShowing()
    {
        QCOMPARE(fSettings->cbRed->currentText(), QStringLiteral("0"));
        QCOMPARE(fSettings->cbBlue->currentText(), QStringLiteral("0"));
        QCOMPARE(fSettings->cbGreen->currentText(), QStringLiteral("0"));
        QCOMPARE(fSettings->cbDifficult->currentText(), QStringLiteral("5"));
        QCOMPARE(fSettings->FirstStepIndex(), 2);
        QVERIFY(!fSettings->cbUseSettings->isChecked());
        QCOMPARE(fSettings->cbRed->count(), 4);
        QCOMPARE(fSettings->cbDifficult->itemText(5), QStringLiteral("6"));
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
        driver.Expect([&](QWidget* window) {
            focused = window->focusWidget();
            where = window->pos();
            QTest::keyClick(window->focusWidget(), Qt::Key_Return);
            QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
            openAfterKeys = window->isVisible();
            window->move(where + QPoint(40, 10));
            window->close();
        });
        QPoint second;
        driver.Expect([&](QWidget* window) {
            second = window->pos();
            window->close();
        });
        Form1->N9->trigger();
        QCOMPARE(focused, fSettings->cbRed);
        QCOMPARE(where, QPoint(192, 107));
        QVERIFY(openAfterKeys);
        QCOMPARE(fSettings->ShowModal(), mrCancel);
        QCOMPARE(second, QPoint(232, 117));
        QCOMPARE(driver.unexpected, 0);
    }

    void tabOrder()
    {
        const QList<QWidget*> expected{fSettings->cbRed, fSettings->cbBlue, fSettings->cbGreen, fSettings->cbUseSettings,
                                       fSettings->rbRandom, fSettings->cbDifficult};
        QList<QWidget*> order;
        QWidget* w = fSettings->cbRed;
        for (int i = 0; i < expected.size(); ++i) {
            order << w;
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QComboBox*>(w->parentWidget())
                   || (qobject_cast<QRadioButton*>(w) && !static_cast<QRadioButton*>(w)->isChecked()));
        }
        QCOMPARE(order, expected);
    }

    void editsAreCheckedAsTheyHappen()
    {
        QComboBox* red = fSettings->cbRed;
        QComboBox* difficult = fSettings->cbDifficult;

        red->setCurrentIndex(3);
        QCOMPARE(red->currentText(), QStringLiteral("3"));
        Type(red, QStringLiteral("4"));
        QCOMPARE(red->currentText(), QStringLiteral("0"));
        red->setCurrentIndex(3);
        red->lineEdit()->end(false);
        Type(red, QStringLiteral("0"), false);
        QCOMPARE(red->currentText(), QStringLiteral("0"));
        red->lineEdit()->setCursorPosition(0);
        Type(red, QStringLiteral("1"), false);
        QCOMPARE(red->currentText(), QStringLiteral("10"));
        red->lineEdit()->selectAll();
        QTest::keyClick(red->lineEdit(), Qt::Key_Delete);
        QCOMPARE(red->currentText(), QStringLiteral("0"));
        Type(red, QStringLiteral("25"));
        QCOMPARE(red->currentText(), QStringLiteral("25"));

        difficult->setCurrentIndex(5);
        QCOMPARE(difficult->currentText(), QStringLiteral("5"));
        Type(difficult, QStringLiteral("0"));
        QCOMPARE(difficult->currentText(), QStringLiteral("5"));
        Type(difficult, QStringLiteral("10"));
        QCOMPARE(difficult->currentText(), QStringLiteral("10"));
        difficult->lineEdit()->selectAll();
        QTest::keyClick(difficult->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(difficult->currentText(), QStringLiteral("5"));
    }

    void wholeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colourKeeps");
        QTest::addColumn<QString>("difficultyKeeps");
        const auto row = [](const QString& t, const QString& c, const QString& d) {
            QTest::newRow(qPrintable(QStringLiteral("[%1]").arg(t))) << t << c << d;
        };
        row(QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("5"));
        row(QStringLiteral(" 1"), QStringLiteral("0"), QStringLiteral("5"));
        row(QStringLiteral("3 "), QStringLiteral("0"), QStringLiteral("3 "));
        row(QStringLiteral("2x"), QStringLiteral("2x"), QStringLiteral("2x"));
        row(QStringLiteral("15"), QStringLiteral("15"), QStringLiteral("15"));
        row(QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("5"));
        row(QStringLiteral("Три"), QStringLiteral("0"), QStringLiteral("5"));
    }

    void wholeTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, colourKeeps);
        QFETCH(QString, difficultyKeeps);
        fSettings->cbGreen->setEditText(text);
        fSettings->cbDifficult->setEditText(text);
        QCOMPARE(fSettings->cbGreen->currentText(), colourKeeps);
        QCOMPARE(fSettings->cbDifficult->currentText(), difficultyKeeps);
    }

    void textsHaveNoLengthLimit()
    {
        const QString longText = QStringLiteral("1") + QString(40000, u'0');
        fSettings->cbRed->setEditText(longText);
        QCOMPARE(fSettings->cbRed->currentText(), longText);
    }

    void unusedSettingsChangeNothing()
    {
        fSettings->cbRed->setEditText(QStringLiteral("3"));
        fSettings->rbComputer->setChecked(true);
        fSettings->cbDifficult->setEditText(QStringLiteral("10"));
        Computer.SetDepth(4);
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
        QTest::newRow("depth refused") << "0" << "15" << 0 << 7;
        QTest::newRow("count above three") << "25" << "4" << 25 << 4;
        QTest::newRow("low 16 bits") << "131076" << "5" << 4 << 5;
        QTest::newRow("wraps negative") << "2147483647" << "1" << -1 << 1;
        QTest::newRow("depth wraps into range") << "0" << "131074" << 0 << 2;
    }

    void usedSettingsStartTheGame()
    {
        QFETCH(QString, red);
        QFETCH(QString, difficulty);
        QFETCH(int, startRed);
        QFETCH(int, depth);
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
        const QString lines = LastLines(2);
        QVERIFY2(lines.startsWith(QStringLiteral("Новая игра|Компьютер : 3 ")), qPrintable(lines));
        QCOMPARE(FirstMover, 1);
    }

    void aBadColourTextStopsTheNewGame()
    {
        fSettings->cbUseSettings->setChecked(false);
        fake_crand::Script({2, 1, 0});
        Form1->N2->trigger();
        const QString history = Form1->reHistory->toPlainText();
        Computer.SetDepth(6);

        UseSettings(QStringLiteral("1"), QStringLiteral("2x"), QStringLiteral("0"), 1, QStringLiteral("3"));
        ModalDriver driver;
        driver.ExpectClick(QStringLiteral("OK"));
        Form1->N2->trigger();

        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].text, QStringLiteral("'2x' is not a valid integer value."));
        QVERIFY(driver.seen[0].errorIcon);
        QCOMPARE(GameBasket.counts, (Counts{2, 1, 0}));
        QCOMPARE(Form1->reHistory->toPlainText(), history);
        QCOMPARE(FirstMover, 1);
        QCOMPARE(Computer.Depth(), 6);
        QVERIFY(Form1->bNextStep->isEnabled());
        QVERIFY(Form1->sbStep1->isEnabled());
        QCOMPARE(driver.unexpected, 0);
    }

    void aBadDifficultyTextLeavesTheNewCountsInTheBasket()
    {
        fSettings->cbUseSettings->setChecked(false);
        fake_crand::Script({2, 2, 2});
        Form1->N2->trigger();
        const QString history = Form1->reHistory->toPlainText();
        Computer.SetDepth(6);
        Form1->bNextStep->setEnabled(false);

        UseSettings(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3"), 1, QStringLiteral("4x"));
        ModalDriver driver;
        driver.ExpectClick(QStringLiteral("OK"));
        Form1->N2->trigger();

        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].text, QStringLiteral("'4x' is not a valid integer value."));
        QCOMPARE(GameBasket.counts, (Counts{0, 1, 3}));
        QCOMPARE(Computer.Depth(), 6);
        QCOMPARE(FirstMover, 1);
        QVERIFY(Form1->bNextStep->isEnabled());
        QCOMPARE(Form1->reHistory->toPlainText(), history);
        // The board still shows the last game's basket, 2/2/2.
        QVERIFY(!Form1->sbStep2->isEnabled());
        QCOMPARE(driver.unexpected, 0);
    }

    // Each text goes into both colour boxes and the difficulty box, the
    // computer to move first on green 1; then the player tries one green
    // ball. `windows` lists every modal window that opens, in order.
    void anyTextFromTheDialogPlaysSafely_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("windows");
        const QString cannot = QStringLiteral("Ошибка: Не могу сделать ход");
        const QString choose = QStringLiteral("Ошибка: Выберете ход");
        // The report's caption is the program's name.
        const auto report = [](const QString& t) {
            return QStringLiteral("%1: '%2' is not a valid integer value.").arg(QApplication::applicationDisplayName(), t);
        };
        const auto add = [](const QString& t, const QStringList& windows) {
            QTest::newRow(qPrintable(QStringLiteral("[%1]").arg(t.toHtmlEscaped()))) << t << windows.join(u'|');
        };
        add(QStringLiteral("3"), {QStringLiteral("result")});
        add(QStringLiteral("2x"), {report(QStringLiteral("2x"))});
        add(QStringLiteral("1 "), {report(QStringLiteral("1 "))});
        add(QStringLiteral("29999"), {choose});
        add(QStringLiteral("2147483648"), {report(QStringLiteral("2147483648"))});
        add(QStringLiteral("1999999999"), {choose});
        add(QStringLiteral("0000000000000001"), {});
        add(QStringLiteral("4"), {});
        add(QStringLiteral(""), {});
        add(QStringLiteral("\u00FF"), {});
        add(QStringLiteral("1\u0000"), {report(QStringLiteral("1\u0000"))});
        add(QStringLiteral("10"), {choose});
        add(QStringLiteral("-32768"), {});
        add(QStringLiteral("2\u0663"), {report(QStringLiteral("2\u0663"))});
    }

    void anyTextFromTheDialogPlaysSafely()
    {
        QFETCH(QString, text);
        QFETCH(QString, windows);
        const QStringList expected = windows.isEmpty() ? QStringList() : windows.split(u'|');
        ModalDriver driver;
        for (qsizetype i = 0; i < expected.size(); ++i)
            driver.ExpectCloseBox();
        UseSettings(text, text, QStringLiteral("1"), 1, text);
        Form1->N2->trigger();
        QCoreApplication::processEvents();
        // Every box holds a text its rule allows.
        QVERIFY(ColourCountTextPassesForTest(fSettings->cbRed->currentText()));
        ClickMove(6);
        Form1->bNextStep->click();
        QCoreApplication::processEvents();
        QStringList seen;
        for (const SeenModal& m : driver.seen)
            seen << (m.className == QLatin1String("TOKBottomDlg") ? QStringLiteral("result") : m.caption + QStringLiteral(": ") + m.text);
        QCOMPARE(seen, expected);
        QCOMPARE(driver.unexpected, 0);
    }

private:
    static bool ColourCountTextPassesForTest(const QString& t)
    {
        return t == QLatin1String("3") || (!t.isEmpty() && t[0] >= u'0' && t[0] <= u'2');
    }

    std::optional<FreshProgram> program;
};

MIRVOLA_UI_TEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
