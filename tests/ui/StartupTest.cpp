#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "tests/ui/UiTestSupport.h"

// The program as it starts, before any test has touched it: the game
// objects as static initialisation left them, then the windows and what
// the one start-up routine gave the application.
class StartupTest : public ProgramTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        startDepth = Computer.Depth();
        startFirstMover = FirstMover;
        startCounts = GameBasket.counts;
    }

    void gameObjectsStartAtTheDefaults()
    {
        QCOMPARE(startDepth, std::int16_t{5});
        QCOMPARE(DefaultDepth, std::int16_t{5});
        QCOMPARE(startFirstMover, std::int16_t{0});
        for (const std::int16_t n : startCounts)
            QVERIFY2(n >= 0 && n <= 2, qPrintable(QString::number(n)));
    }

    void windowsStartAsThePlayerMeetsThem()
    {
        FreshProgram program;
        QCOMPARE(FirstMover, std::int16_t{0});
        QCOMPARE(Computer.Depth(), std::int16_t{5});
        QCOMPARE(Form1->StartRed, std::int16_t{0});
        QCOMPARE(Form1->StartBlue, std::int16_t{0});
        QCOMPARE(Form1->StartGreen, std::int16_t{0});
        QVERIFY(!fSettings->cbUseSettings->isChecked());
        QCOMPARE(fSettings->FirstStepGroup->checkedId(), 2);
        QCOMPARE(fSettings->cbDifficult->currentText(), QStringLiteral("5"));
        for (QComboBox* box : {fSettings->cbRed, fSettings->cbBlue, fSettings->cbGreen})
            QCOMPARE(box->currentText(), QStringLiteral("0"));
    }

    // The tests start the application as the program does, Qt's own texts
    // in Russian included.
    void qtSpeaksRussian()
    {
        MIRVOLA_SKIP_WITHOUT(MissingQtRussianTranslations());
        QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Undo"), QStringLiteral("&Отменить действие"));
    }

    // Every control, action and group of every form is there under its
    // name, as the form's class exposes it.
    void everyControlOfTheFormsIsThere_data()
    {
        QTest::addColumn<QString>("form");
        for (const char* form : {"MainForm", "SettingsForm", "ResultDlg", "AboutForm"})
            QTest::newRow(form) << QString::fromLatin1(form);
    }
    void everyControlOfTheFormsIsThere()
    {
        QFETCH(QString, form);
        FreshProgram program;
        QFile file(QStringLiteral(MIRVOLA_SOURCE_DIR "/ui/%1.ui").arg(form));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString text = QString::fromUtf8(file.readAll());
        static const QRegularExpression named(
            QStringLiteral("<(widget|action|buttongroup) (?:class=\"[^\"]*\" )?name=\"([^\"]+)\""));
        QWidget* window = nullptr;
        int names = 0;
        for (const QRegularExpressionMatch& m : named.globalMatch(text)) {
            const QString name = m.captured(2);
            if (!window) {
                window = TopLevelNamed(name);
                QVERIFY2(window, qPrintable(name));
                continue;
            }
            ++names;
            QVERIFY2(window->findChild<QObject*>(name), qPrintable(form + u'.' + name));
        }
        QVERIFY(names > 0);
    }

    // The main window's move buttons and balls are the form's, in order.
    void moveButtonsAndBallsAreTheFormsInOrder()
    {
        FreshProgram program;
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(Form1->MoveButtons[i]->objectName(), QStringLiteral("sbStep%1").arg(i + 1));
            QCOMPARE(Form1->Balls[i]->objectName(), QStringLiteral("Shape%1").arg(i + 1));
            QCOMPARE(Form1->MoveButtonGroup->id(Form1->MoveButtons[i]), i);
        }
    }

private:
    std::int16_t startDepth = 0;
    std::int16_t startFirstMover = -1;
    Counts startCounts{};
};

QTEST_MAIN(StartupTest)

#include "StartupTest.moc"
