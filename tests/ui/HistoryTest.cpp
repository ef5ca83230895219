#include <QClipboard>
#include <QMenu>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <optional>

#include "tests/ui/UiTestSupport.h"

namespace {

// The player's edits, made with the keyboard in the history box, which has
// the focus after every write.
using Edit = std::function<void(QTextEdit*)>;

void Paste(QTextEdit* history, const QString& text, const QString& html = {})
{
    auto* data = new QMimeData;
    data->setText(text);
    if (!html.isEmpty())
        data->setHtml(html);
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(history, Qt::Key_V, Qt::ControlModifier);
}

const std::map<QString, Edit>& Edits()
{
    static const std::map<QString, Edit> edits{
        {QStringLiteral("none"), [](QTextEdit*) {}},
        {QStringLiteral("Enter"), [](QTextEdit* h) { QTest::keyClick(h, Qt::Key_Return); }},
        {QStringLiteral("typed text"), [](QTextEdit* h) { QTest::keyClicks(h, QStringLiteral("abc")); }},
        {QStringLiteral("Backspace on the empty line"), [](QTextEdit* h) { QTest::keyClick(h, Qt::Key_Backspace); }},
        {QStringLiteral("select all, Delete"),
         [](QTextEdit* h) {
             QTest::keyClick(h, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(h, Qt::Key_Delete);
         }},
        {QStringLiteral("paste with a line break"), [](QTextEdit* h) { Paste(h, QStringLiteral("вставка\n")); }},
        {QStringLiteral("paste without a line break"), [](QTextEdit* h) { Paste(h, QStringLiteral("вставка")); }},
        {QStringLiteral("paste of bold, centred text"),
         [](QTextEdit* h) {
             Paste(h, QStringLiteral("жирный\nкурсив"),
                   QStringLiteral("<p align=center><b>жирный</b></p><p align=center><i>курсив</i></p>"));
         }},
        {QStringLiteral("text left selected"),
         [](QTextEdit* h) {
             QTest::keyClick(h, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClick(h, Qt::Key_Right);
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(h, Qt::Key_Right, Qt::ShiftModifier);
         }},
    };
    return edits;
}

// A write of the program, the lines it adds and their colour.
struct Write {
    std::function<void()> write;
    QStringList lines;
    QColor colour;
};

const std::map<QString, Write>& Writes()
{
    const QString rule = QStringLiteral("---------------");
    static const std::map<QString, Write> writes{
        {QStringLiteral("player's move"),
         {[] { TForm1TestAccess::LogMove(2, Blue, false); }, {QStringLiteral("Вы : 2 синий(х)")}, clBlue}},
        {QStringLiteral("computer's move"),
         {[] { TForm1TestAccess::LogMove(3, Green, true); }, {QStringLiteral("Компьютер : 3 зелёный(х)")}, clGreen}},
        // In the colour of the write before it, the computer's red move.
        {QStringLiteral("new game"), {[] { Form1->N2->trigger(); }, {QStringLiteral("Новая игра")}, clRed}},
        {QStringLiteral("win banner"),
         {[] { TForm1TestAccess::WriteWinBanner(); }, {rule, QStringLiteral("Вы выиграли !!!!!!!"), rule}, clFuchsia}},
        {QStringLiteral("loss banner"),
         {[] { TForm1TestAccess::WriteLossBanner(); },
          {rule, QStringLiteral("Вы проиграли. Ха - ха - ха."), rule},
          clBlack}},
    };
    return writes;
}

} // namespace

class HistoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        program.emplace();
        QVERIFY(ShowMainWindowActive());
    }

    void cleanup() { program.reset(); }

    void everyWriteIsLinesOfItsOwn_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("write");
        for (const auto& [edit, doEdit] : Edits()) {
            for (const auto& [write, w] : Writes())
                QTest::newRow(qPrintable(edit + QStringLiteral(" / ") + write)) << edit << write;
        }
    }

    // Two lines written, the player's edit, then the write: the player's
    // text stays exactly as it was left, the write's lines follow it on
    // lines of their own, wholly in their colour, and the caret stands on
    // the empty line below them.
    void everyWriteIsLinesOfItsOwn()
    {
        QFETCH(QString, edit);
        QFETCH(QString, write);
        QTextEdit* history = Form1->reHistory;
        TForm1TestAccess::LogMove(1, Blue, false);
        TForm1TestAccess::LogMove(2, Red, true);
        QVERIFY(history->hasFocus());
        Edits().at(edit)(history);
        const std::vector<HistoryLine> before = ReadHistory(Form1->reHistory->document());
        const QString beforeText = history->toPlainText();
        const QString selected = history->textCursor().selectedText();

        const Write& w = Writes().at(write);
        w.write();

        const std::vector<HistoryLine> after = ReadHistory(Form1->reHistory->document());
        // The player's lines are untouched; an empty last line is where the
        // write starts, any other last line stays the player's.
        const std::size_t kept = before.back().text.isEmpty() ? before.size() - 1 : before.size();
        QCOMPARE(after.size(), kept + static_cast<std::size_t>(w.lines.size()) + 1);
        for (std::size_t i = 0; i < kept; ++i)
            QCOMPARE(after[i], before[i]);
        for (qsizetype i = 0; i < w.lines.size(); ++i) {
            const HistoryLine& line = after[kept + static_cast<std::size_t>(i)];
            QCOMPARE(line.text, w.lines[i]);
            QVERIFY(line.upright);
            QCOMPARE(line.alignment, Qt::Alignment(Qt::AlignLeft));
            for (const QColor& c : line.colours)
                QCOMPARE(c, w.colour);
        }
        QVERIFY(after.back().text.isEmpty());
        QString expected = beforeText;
        if (!expected.isEmpty() && !expected.endsWith(u'\n'))
            expected += u'\n';
        QCOMPARE(history->toPlainText(), expected + w.lines.join(u'\n') + u'\n');
        QVERIFY(history->textCursor().atEnd());
        QVERIFY(!history->textCursor().hasSelection());
        QVERIFY(history->hasFocus());
        if (edit == QLatin1String("text left selected"))
            QCOMPARE(selected, QStringLiteral("ы :"));
    }

    // The player types on in the colour of the last write.
    void typingFollowsTheLastWrite()
    {
        TForm1TestAccess::LogMove(3, Green, false);
        QTest::keyClicks(Form1->reHistory, QStringLiteral("xy"));
        const std::vector<HistoryLine> lines = ReadHistory(Form1->reHistory->document());
        QCOMPARE(lines.back().text, QStringLiteral("xy"));
        QCOMPARE(lines.back().colours, QList<QColor>{clGreen});
    }

    void undoTakesBackThePlayersTypingOnly()
    {
        TForm1TestAccess::LogMove(3, Green, false);
        QTest::keyClicks(Form1->reHistory, QStringLiteral("xy"));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(Form1->reHistory, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Form1->reHistory->toPlainText(), QStringLiteral("Вы : 3 зелёный(х)\n"));
        QVERIFY(!Form1->reHistory->document()->isUndoAvailable());
    }

    void contextMenuIsInRussian()
    {
        QVERIFY(InstallQtTranslations());
        Form1->reHistory->setPlainText(QStringLiteral("текст"));
        std::unique_ptr<QMenu> menu(Form1->reHistory->createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text().remove(u'&').section(u'\t', 0, 0);
        }
        const QStringList russian{QStringLiteral("Отменить действие"), QStringLiteral("Повторить действие"),
                                  QStringLiteral("Вырезать"), QStringLiteral("Копировать"),
                                  QStringLiteral("Вставить"), QStringLiteral("Удалить"),
                                  QStringLiteral("Выделить всё")};
        QCOMPARE(texts, russian);
    }

private:
    std::optional<FreshProgram> program;
};

MIRVOLA_UI_TEST_MAIN(HistoryTest)
#include "HistoryTest.moc"
