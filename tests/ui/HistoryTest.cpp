#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <optional>

#include "platform/RichEdit.h"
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

// A text of `length` characters, in lines of 40 or as one line.
QString LongText(qsizetype length, bool lines)
{
    QString text = QString(length, u'ж');
    for (qsizetype i = 39; lines && i < length; i += 40)
        text[i] = u'\n';
    return text;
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
         {[] { TForm1TestAccess::History().LogMove(2, Blue, false); }, {QStringLiteral("Вы : 2 синий(х)")}, clBlue}},
        {QStringLiteral("computer's move"),
         {[] { TForm1TestAccess::History().LogMove(3, Green, true); },
          {QStringLiteral("Компьютер : 3 зелёный(х)")},
          clGreen}},
        // In the colour of the write before it, the computer's red move.
        {QStringLiteral("new game"), {[] { Form1->N2->trigger(); }, {QStringLiteral("Новая игра")}, clRed}},
        {QStringLiteral("win banner"),
         {[] { TForm1TestAccess::History().WriteBanner(Outcome::PlayerWon); },
          {rule, QStringLiteral("Вы выиграли !!!!!!!"), rule},
          clFuchsia}},
        {QStringLiteral("loss banner"),
         {[] { TForm1TestAccess::History().WriteBanner(Outcome::ComputerWon); },
          {rule, QStringLiteral("Вы проиграли. Ха - ха - ха."), rule},
          clBlack}},
    };
    return writes;
}

} // namespace

class HistoryTest : public ProgramTest {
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
        TForm1TestAccess::History().LogMove(1, Blue, false);
        TForm1TestAccess::History().LogMove(2, Red, true);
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
        TForm1TestAccess::History().LogMove(3, Green, false);
        QTest::keyClicks(Form1->reHistory, QStringLiteral("xy"));
        const std::vector<HistoryLine> lines = ReadHistory(Form1->reHistory->document());
        QCOMPARE(lines.back().text, QStringLiteral("xy"));
        QCOMPARE(lines.back().colours, QList<QColor>{clGreen});
    }

    void undoTakesBackThePlayersTypingOnly()
    {
        TForm1TestAccess::History().LogMove(3, Green, false);
        QTest::keyClicks(Form1->reHistory, QStringLiteral("xy"));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(Form1->reHistory, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Form1->reHistory->toPlainText(), QStringLiteral("Вы : 3 зелёный(х)\n"));
        QVERIFY(!Form1->reHistory->document()->isUndoAvailable());
    }

    void longPastesAreRefusedAndSaidSo_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<bool>("rich");
        const qsizetype bound = RichEdit::MaxInsertLength;
        QTest::newRow("lines, at the bound") << bound << true << false;
        QTest::newRow("lines, one over") << bound + 1 << true << false;
        QTest::newRow("one line, one over") << bound + 1 << false << false;
        QTest::newRow("10 MB of lines") << qsizetype(10'000'000) << true << false;
        QTest::newRow("10 MB in one line") << qsizetype(10'000'000) << false << false;
        // Markup counts: HTML parses at about the cost of its text.
        QTest::newRow("HTML, at the bound") << bound << true << true;
        QTest::newRow("HTML, one over") << bound + 1 << true << true;
    }

    // Up to the bound a paste goes in whole; beyond it the history stays as
    // it was, and a message box says why and how much may go in.
    void longPastesAreRefusedAndSaidSo()
    {
        QFETCH(qsizetype, length);
        QFETCH(bool, lines);
        QFETCH(bool, rich);
        const bool taken = length <= RichEdit::MaxInsertLength;
        QTextEdit* history = Form1->reHistory;
        TForm1TestAccess::History().LogMove(1, Blue, false);
        const QString before = history->toPlainText();
        // HTML: a short text in bold, and a comment that makes up the length.
        const QString text = rich ? QStringLiteral("жирный") : LongText(length, lines);
        const QString html = rich ? QStringLiteral("<b>%1</b><!--%2-->").arg(text, QString(length - 20, u'x')) : QString();
        ModalDriver driver;
        if (!taken)
            driver.ExpectClick(QStringLiteral("OK"));
        Paste(history, text, html);
        QVERIFY(driver.WaitUntilAnswered());
        if (taken) {
            QCOMPARE(history->toPlainText(), before + text);
            return;
        }
        QCOMPARE(history->toPlainText(), before);
        QCOMPARE(driver.seen.size(), std::size_t(1));
        QCOMPARE(driver.seen[0].caption, QStringLiteral("Ошибка"));
        QCOMPARE(driver.seen[0].text, QStringLiteral("Текст слишком длинный для истории ходов и не вставлен. "
                                                     "За один раз можно вставить до 262\u00a0144 знаков."));
        QVERIFY(!driver.seen[0].errorIcon);
    }

    void pastesKeepNoControlCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("kept");
        QTest::newRow("NUL") << QStringLiteral("abc%1def\nghi").arg(QChar(0)) << QString()
                             << QStringLiteral("abcdef\nghi");
        QString controls;
        for (char16_t c = 0; c < 0x20; ++c)
            controls += QChar(c);
        controls += QChar(0x7f);
        controls += QChar(0x85);
        QTest::newRow("every control") << u'<' + controls + u'>' << QString()
                                       << QStringLiteral("<\t\n\n>");
        QTest::newRow("NUL in HTML, as an entity") << QStringLiteral("ab") << QStringLiteral("<b>a&#0;b</b>&#1;")
                                                   << QStringLiteral("ab");
        QTest::newRow("NUL in HTML") << QStringLiteral("ab") << QStringLiteral("<i>a%1b</i>").arg(QChar(0))
                                     << QStringLiteral("ab");
    }

    // Typing enters no control character but tabs and line breaks; pasting
    // enters none either, and a screen reader gets the whole text.
    void pastesKeepNoControlCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QFETCH(QString, kept);
        TForm1TestAccess::History().LogMove(1, Blue, false);
        const QString before = Form1->reHistory->toPlainText();
        Paste(Form1->reHistory, text, html);
        QCOMPARE(Form1->reHistory->toPlainText(), before + kept);
        if (!html.isEmpty()) {
            // The formats of the pasted HTML stay.
            const std::vector<HistoryLine> lines = ReadHistory(Form1->reHistory->document());
            QVERIFY(!lines.back().upright);
        }
    }

    // What pasted HTML names is never read: a picture file here, /dev/zero
    // or a pipe elsewhere, which would never end.
    void pastedHtmlReadsNoFile()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("picture.png"));
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path));
        const QUrl url = QUrl::fromLocalFile(path);
        Paste(Form1->reHistory, QStringLiteral("x"),
              QStringLiteral("<img src=\"%1\"><table background=\"%1\"><tr><td>x</td></tr></table>")
                  .arg(url.toString()));
        Form1->reHistory->repaint();
        QVERIFY(Form1->reHistory->document()->resource(QTextDocument::ImageResource, url).toByteArray().isEmpty());
    }

    void contextMenuIsInRussian()
    {
        MIRVOLA_SKIP_WITHOUT(MissingQtRussianTranslations());
        QVERIFY(InstallQtTranslations());
        Form1->reHistory->setPlainText(QStringLiteral("текст"));
        std::unique_ptr<QMenu> menu(Form1->reHistory->createStandardContextMenu());
        QCOMPARE(CommandTexts(menu.get()), RussianEditCommands);
    }

private:
    std::optional<FreshProgram> program;
};

QTEST_MAIN(HistoryTest)
#include "HistoryTest.moc"
