// A paste into the history from a program that owns the X clipboard or the
// primary selection and never hands it over. Qt's xcb client waits for each
// answer up to QtSelectionWaitMs; the paste asks for the formats and then
// for the one taken, and waits on whichever goes unanswered: the game is
// held for at most one wait, and nothing is pasted. Run on an X server
// (with-x.sh); elsewhere skipped.
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "tests/ui/UiTestSupport.h"

namespace {

// Qt's xcb clipboard waits this long for the owner's answer to each
// request (Qt 6.4 to 6.11).
constexpr qint64 QtSelectionWaitMs = 5000;

} // namespace

class SilentClipboardTest : public ProgramTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { program.emplace(); }
    void cleanup() { program.reset(); }

    // The owner's answers: none at all, or the targets it offers and then
    // nothing; the paste by Ctrl+V (the clipboard) or by the middle button
    // (the primary selection).
    void pasteFromSilentOwnerIsBounded_data()
    {
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<bool>("middleButton");
        const QStringList text{QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain;charset=utf-8")};
        const QStringList html{QStringLiteral("text/html"), QStringLiteral("UTF8_STRING")};
        QTest::newRow("answers nothing, Ctrl+V") << QStringList() << false;
        QTest::newRow("answers nothing, middle button") << QStringList() << true;
        QTest::newRow("offers text, Ctrl+V") << text << false;
        QTest::newRow("offers text, middle button") << text << true;
        QTest::newRow("offers HTML, Ctrl+V") << html << false;
        QTest::newRow("offers HTML, middle button") << html << true;
    }

    void pasteFromSilentOwnerIsBounded()
    {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("xcb")))
            QSKIP("The clipboard owner is an X client: this runs on an X server only");
        QFETCH(QStringList, targets);
        QFETCH(bool, middleButton);
        QVERIFY(ShowMainWindowActive());
        QTextEdit* history = Form1->reHistory;
        history->setFocus();
        const QString before = history->toHtml();

        QProcess owner;
        owner.start(QStringLiteral(MIRVOLA_SILENT_CLIPBOARD_OWNER), targets);
        QVERIFY2(owner.waitForStarted(5000), "the clipboard owner did not start");
        QVERIFY2(owner.waitForReadyRead(5000) && owner.readLine().trimmed() == "ready",
                 "the clipboard owner did not take the selections");

        QElapsedTimer held;
        held.start();
        if (middleButton)
            QTest::mouseClick(history->viewport(), Qt::MiddleButton, {}, history->viewport()->rect().center());
        else
            QTest::keyClick(history, Qt::Key_V, Qt::ControlModifier);
        const qint64 heldMs = held.elapsed();
        owner.kill();
        owner.waitForFinished(5000);

        qInfo("the game was held %lld ms", static_cast<long long>(heldMs));
        QVERIFY2(heldMs < 2 * QtSelectionWaitMs,
                 qPrintable(QStringLiteral("the paste held the game %1 ms: more than one of Qt's waits")
                                .arg(heldMs)));
        QCOMPARE(history->toHtml(), before);
    }

private:
    std::optional<FreshProgram> program;
};

QTEST_MAIN(SilentClipboardTest)
#include "SilentClipboardTest.moc"
