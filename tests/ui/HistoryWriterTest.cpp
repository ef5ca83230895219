// The history's writer on a box of its own: the lines each write adds and
// their colours, where it leaves the caret and the focus, the player's
// Undo, and what a screen reader reads of the text.
#include <QAccessible>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/RichEdit.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/HistoryWriter.h"

namespace {

// The window text the box starts in: a colour no write takes.
const QColor WindowText{10, 20, 30};

using WriteStep = std::function<void(HistoryWriter&)>;

// The writes a test can ask for, by name, so that a row of test data holds a plain string and the
// call is looked up when the row runs. A new name must start with "player" or "computer" if, and
// only if, it writes a move: the caret test sorts the writes by that prefix. A name that isn't
// here makes `at` throw.
const std::map<QString, WriteStep>& Steps()
{
    // Built on the first call and kept for the whole run, so the returned reference stays good.
    static const std::map<QString, WriteStep> steps{
        {QStringLiteral("new game"), [](HistoryWriter& w) { w.WriteNewGameLine(); }},
        {QStringLiteral("win"), [](HistoryWriter& w) { w.WriteBanner(Outcome::PlayerWon); }},
        {QStringLiteral("loss"), [](HistoryWriter& w) { w.WriteBanner(Outcome::ComputerWon); }},
        {QStringLiteral("player 1 red"), [](HistoryWriter& w) { w.LogMove(1, Red, false); }},
        {QStringLiteral("player 2 blue"), [](HistoryWriter& w) { w.LogMove(2, Blue, false); }},
        {QStringLiteral("computer 3 green"), [](HistoryWriter& w) { w.LogMove(3, Green, true); }},
        {QStringLiteral("computer -1 red"), [](HistoryWriter& w) { w.LogMove(-1, Red, true); }},
        {QStringLiteral("player 2 of colour 3"), [](HistoryWriter& w) { w.LogMove(2, 3, false); }},
        {QStringLiteral("computer 1 of colour -1"), [](HistoryWriter& w) { w.LogMove(1, -1, true); }},
    };
    return steps;
}

// A line written and its one colour.
struct Written {
    // Without its line break.
    QString text;
    QColor colour;
};

const QString Rule = QStringLiteral("---------------");

} // namespace

// Lets a test data column hold the list. It must stand outside every namespace and before the
// first use of the type as a column.
Q_DECLARE_METATYPE(QList<Written>)

class HistoryWriterTest : public ProgramTest {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every data row, so each row starts with an empty box and a writer
    // that has written nothing yet.
    void init()
    {
        window = std::make_unique<QWidget>();
        // Owned by the window, as is the button below; the plain pointers only borrow them.
        box = new RichEdit(window.get());
        // Low enough that twenty lines can't fit, which the scrolling check relies on.
        box->setGeometry(0, 0, 240, 140);
        elsewhere = new QPushButton(QStringLiteral("elsewhere"), window.get());
        elsewhere->move(0, 150);
        window->resize(240, 180);
        window->show();
        window->activateWindow();
        // Without an active window no widget has the focus, and the focus checks would fail for
        // the wrong reason.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The focus starts outside the box, so that a write has to bring it there.
        elsewhere->setFocus();
        writer.emplace(*box, WindowText);
    }

    void cleanup()
    {
        // The writer goes before the window, whose end deletes the box the writer was made for.
        writer.reset();
        window.reset();
    }

    void writesItsLinesInTheirColours_data()
    {
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QList<Written>>("lines");
        const QColor darkGreen(0, 128, 0);
        const QColor black(0, 0, 0);
        QTest::newRow("the player's move") << QStringList{"player 2 blue"}
                                           << QList<Written>{{"Вы : 2 синий(х)", QColor(0, 0, 255)}};
        QTest::newRow("the computer's move") << QStringList{"computer 3 green"}
                                             << QList<Written>{{"Компьютер : 3 зелёный(х)", darkGreen}};
        QTest::newRow("a negative amount") << QStringList{"computer -1 red"}
                                           << QList<Written>{{"Компьютер : -1 красный(х)", QColor(255, 0, 0)}};
        // A colour outside 0 to 2 leaves only the prefix: neither amount nor colour name, in
        // black.
        QTest::newRow("a colour above the three") << QStringList{"player 2 of colour 3"}
                                                  << QList<Written>{{"Вы : ", black}};
        QTest::newRow("a colour below the three") << QStringList{"computer 1 of colour -1"}
                                                  << QList<Written>{{"Компьютер : ", black}};
        // One write, three lines: the banner's text between two rules.
        QTest::newRow("the win banner") << QStringList{"win"}
            << QList<Written>{{Rule, QColor(255, 0, 255)}, {"Вы выиграли !!!!!!!", QColor(255, 0, 255)},
                              {Rule, QColor(255, 0, 255)}};
        QTest::newRow("the loss banner") << QStringList{"loss"}
            << QList<Written>{{Rule, black}, {"Вы проиграли. Ха - ха - ха.", black}, {Rule, black}};
        // A new game's line brings no colour of its own: it takes that of the line before it, or
        // the window text when nothing was written yet.
        QTest::newRow("a new game first, in the window text") << QStringList{"new game", "new game"}
            << QList<Written>{{"Новая игра", WindowText}, {"Новая игра", WindowText}};
        QTest::newRow("a new game after a move") << QStringList{"computer 3 green", "new game"}
            << QList<Written>{{"Компьютер : 3 зелёный(х)", darkGreen}, {"Новая игра", darkGreen}};
        QTest::newRow("a new game after the win banner") << QStringList{"win", "new game"}
            << QList<Written>{{Rule, QColor(255, 0, 255)}, {"Вы выиграли !!!!!!!", QColor(255, 0, 255)},
                              {Rule, QColor(255, 0, 255)}, {"Новая игра", QColor(255, 0, 255)}};
        // Tells the last colour from an earlier one: the banner goes from red to black, and the
        // new game's line follows the black.
        QTest::newRow("a new game after the loss banner, after red") << QStringList{"player 1 red", "loss", "new game"}
            << QList<Written>{{"Вы : 1 красный(х)", QColor(255, 0, 0)}, {Rule, black},
                              {"Вы проиграли. Ха - ха - ха.", black}, {Rule, black}, {"Новая игра", black}};
        QTest::newRow("a game") << QStringList{"new game", "player 1 red", "computer 3 green", "player 2 blue", "win"}
            << QList<Written>{{"Новая игра", WindowText}, {"Вы : 1 красный(х)", QColor(255, 0, 0)},
                              {"Компьютер : 3 зелёный(х)", darkGreen}, {"Вы : 2 синий(х)", QColor(0, 0, 255)},
                              {Rule, QColor(255, 0, 255)}, {"Вы выиграли !!!!!!!", QColor(255, 0, 255)},
                              {Rule, QColor(255, 0, 255)}};
    }

    // Each line is a plain paragraph wholly in its colour, and nothing but
    // the lines is in the box, an empty line below them.
    void writesItsLinesInTheirColours()
    {
        QFETCH(QStringList, writes);
        QFETCH(QList<Written>, lines);
        for (const QString& write : writes)
            Steps().at(write)(*writer);
        const std::vector<HistoryLine> read = ReadHistory(box->document());
        // One more than the lines written, for the empty paragraph at the end. A mismatch leaves
        // the test here, so the indexing below stays in range.
        QCOMPARE(read.size(), static_cast<std::size_t>(lines.size()) + 1);
        QStringList texts;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const HistoryLine& line = read[static_cast<std::size_t>(i)];
            QCOMPARE(line.text, lines[i].text);
            QCOMPARE(line.Colour(), lines[i].colour);
            QVERIFY(line.onlyColour);
            QVERIFY(line.upright);
            QCOMPARE(line.alignment, Qt::Alignment(Qt::AlignLeft));
            texts << lines[i].text;
        }
        QVERIFY(read.back().text.isEmpty());
        // The last break comes from the empty paragraph: a win reads as rule, text, rule, each
        // followed by a line break.
        QCOMPARE(box->toPlainText(), texts.join(u'\n') + u'\n');
    }

    void everyWriteLeavesTheCaretBelowInViewAndNoUndo_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("focusBeforeTheLine");
        for (const auto& [name, step] : Steps()) {
            // True for the six moves, false for "new game", "win" and "loss".
            const bool move = name.startsWith(QLatin1String("player")) || name.startsWith(QLatin1String("computer"));
            QTest::newRow(qPrintable(name)) << name << move;
        }
    }

    // After a history long enough to scroll and the player's typing, the
    // write leaves the caret at the very end, on the empty line, nothing
    // selected, scrolled into view; the focus in the box, taken before the
    // line is written for a move and after it for the others; and neither
    // Undo nor Redo for the player, the typing kept.
    void everyWriteLeavesTheCaretBelowInViewAndNoUndo()
    {
        QFETCH(QString, write);
        QFETCH(bool, focusBeforeTheLine);
        // These fill paragraphs 0 to 19 and leave the caret in the empty paragraph 20, where the
        // typing goes.
        for (int i = 0; i < 20; ++i)
            writer->LogMove(1, Red, false);
        QTest::keyClicks(box, QStringLiteral("ab"));
        // Shows there is something to undo, or the check after the write would prove nothing.
        QVERIFY(box->document()->isUndoAvailable());
        // Away from the end, so that only the write can have brought the caret and the view back
        // there.
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        elsewhere->setFocus();
        QVERIFY(!box->hasFocus());
        const int before = box->document()->characterCount();

        // Made after the focus has left the box, so it counts only what the write itself does.
        FocusWatch watch(box);
        Steps().at(write)(*writer);

        QVERIFY(box->hasFocus());
        // The focus came exactly once, which also makes `front` valid below.
        QCOMPARE(watch.charactersAtFocus.size(), 1);
        // An unchanged length when the focus arrived means the line was not written yet.
        QCOMPARE(watch.charactersAtFocus.front() == before, focusBeforeTheLine);
        QVERIFY(box->textCursor().atEnd());
        QVERIFY(!box->textCursor().hasSelection());
        QVERIFY(box->textCursor().block().text().isEmpty());
        QVERIFY(box->viewport()->rect().contains(box->cursorRect()));
        QVERIFY(box->verticalScrollBar()->value() > 0);
        QVERIFY(!box->document()->isUndoAvailable());
        QVERIFY(!box->document()->isRedoAvailable());
        // Paragraph 20 holds the typing alone: the write started a line of its own and did not run
        // on from "ab".
        QCOMPARE(ReadHistory(box->document())[20].text, QStringLiteral("ab"));
    }

    // A screen reader reads the box's text as it stands, the caret at its
    // end and nothing selected.
    void aReaderSeesTheLinesAndTheCaret()
    {
        QAccessible::setActive(true);
        writer->LogMove(2, Blue, false);
        writer->WriteBanner(Outcome::ComputerWon);
        // Qt keeps this interface; the test must not delete it.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        QVERIFY(face);
        QAccessibleTextInterface* text = face->textInterface();
        QVERIFY(text);
        const QString expected = QStringLiteral("Вы : 2 синий(х)\n") + Rule
                                 + QStringLiteral("\nВы проиграли. Ха - ха - ха.\n") + Rule + u'\n';
        QCOMPARE(text->characterCount(), expected.size());
        // The interface may part paragraphs with U+2029 where the expected text has a line break.
        QCOMPARE(text->text(0, text->characterCount()).replace(QChar::ParagraphSeparator, u'\n'), expected);
        QCOMPARE(text->cursorPosition(), text->characterCount());
        QCOMPARE(text->selectionCount(), 0);
        QCOMPARE(face->text(QAccessible::Value).replace(QChar::ParagraphSeparator, u'\n'), expected);
    }

private:
    // The box's length each time it takes the focus.
    class FocusWatch : public QObject {
    public:
        explicit FocusWatch(QTextEdit* watched)
            : box(watched)
        {
            box->installEventFilter(this);
        }
        // The box must outlive the watch, as it does here: the watch is local to a test and the
        // box lasts until `cleanup`.
        ~FocusWatch() override { box->removeEventFilter(this); }
        FocusWatch(const FocusWatch&) = delete;
        FocusWatch& operator=(const FocusWatch&) = delete;

        QList<int> charactersAtFocus;

    protected:
        // Runs inside the call that moves the focus, before the box handles the event, so the
        // length is that of the very moment.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == box && event->type() == QEvent::FocusIn)
                charactersAtFocus << box->document()->characterCount();
            // Passes the event on; true would keep the box from handling its own focus.
            return false;
        }

    private:
        QTextEdit* box;
    };

    std::unique_ptr<QWidget> window;
    RichEdit* box = nullptr;
    QPushButton* elsewhere = nullptr;
    // Optional because the test object lives through all rows, while each row needs a new writer
    // on a new box.
    std::optional<HistoryWriter> writer;
};

QTEST_MAIN(HistoryWriterTest)
#include "HistoryWriterTest.moc"
