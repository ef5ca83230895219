// A paste or drop into the history from a program that owns the X
// clipboard, the primary selection or the drag and never hands it over. Qt's xcb client waits for each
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

// Whether an event of the type has come to the object, and since when.
class EventSeen : public QObject {
public:
    EventSeen(QObject* watched, QEvent::Type watchedType)
        : type(watchedType)
    {
        watched->installEventFilter(this);
    }

    bool Seen() const { return since.isValid(); }
    qint64 SinceMs() const { return since.elapsed(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == type && !since.isValid())
            since.start();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type;
    QElapsedTimer since;
};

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
        owner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
        QVERIFY2(heldMs < QtSelectionWaitMs * 3 / 2,
                 qPrintable(QStringLiteral("the paste held the game %1 ms: more than one of Qt's waits")
                                .arg(heldMs)));
        QCOMPARE(history->toHtml(), before);
    }

    // A drop onto the history from a drag source that never hands the
    // dropped data over, offering text or HTML: the drag is taken by its
    // formats, and the drop holds the game from its coming to the event
    // loop's return from it for at most one of Qt's waits.
    void dropFromSilentSourceIsBounded_data()
    {
        QTest::addColumn<QStringList>("targets");
        QTest::newRow("offers text") << QStringList{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING")};
        QTest::newRow("offers HTML") << QStringList{QStringLiteral("text/html"), QStringLiteral("UTF8_STRING")};
    }

    void dropFromSilentSourceIsBounded()
    {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("xcb")))
            QSKIP("The drag source is an X client: this runs on an X server only");
        QFETCH(QStringList, targets);
        QVERIFY(ShowMainWindowActive());
        QTextEdit* history = Form1->reHistory;
        const QString before = history->toHtml();
        const QPoint onHistory = history->viewport()->mapToGlobal(history->viewport()->rect().center());
        const EventSeen drop(history->viewport(), QEvent::Drop);

        QProcess source;
        source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList arguments{QStringLiteral("--drop-on"), QString::number(Form1->winId()),
                                    QString::number(onHistory.x()), QString::number(onHistory.y())};
        QElapsedTimer sinceStart;
        sinceStart.start();
        source.start(QStringLiteral(MIRVOLA_SILENT_CLIPBOARD_OWNER), arguments + targets);
        QVERIFY2(source.waitForStarted(5000), "the drag source did not start");
        qint64 heldMs = -1;
        const bool dropped = QTest::qWaitFor(
            [&] {
                if (drop.Seen())
                    heldMs = drop.SinceMs();
                return drop.Seen();
            },
            4 * QtSelectionWaitMs);
        const qint64 draggedMs = sinceStart.elapsed() - heldMs;
        source.kill();
        source.waitForFinished(5000);

        QVERIFY2(dropped, "the history did not take the drag");
        qInfo("the drag took %lld ms, the drop held the game %lld ms", static_cast<long long>(draggedMs),
              static_cast<long long>(heldMs));
        QVERIFY2(draggedMs < QtSelectionWaitMs,
                 qPrintable(QStringLiteral("the drag over the history took %1 ms: it waited on the source").arg(draggedMs)));
        QVERIFY2(heldMs < QtSelectionWaitMs * 3 / 2,
                 qPrintable(QStringLiteral("the drop held the game %1 ms: more than one of Qt's waits").arg(heldMs)));
        QCOMPARE(history->toHtml(), before);
    }

private:
    std::optional<FreshProgram> program;
};

QTEST_MAIN(SilentClipboardTest)
#include "SilentClipboardTest.moc"
