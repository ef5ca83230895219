// Plays any bytes as a player's edits in the history box (typing, deleting,
// line breaks, selections, pastes, undo) mixed with the program's writes
// (move lines of either side, new-game lines, banners). After every write
// its lines must stand whole and exact on lines of their own, each wholly
// in its colour, everything before them as the player left it, and the
// text must end with the empty line where the caret stands.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <QTextEdit>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Appearance.h"
#include "platform/Application.h"
#include "tests/ui/Form1TestAccess.h"
#include "tests/ui/HistoryReader.h"
#include "ui/Globals.h"
#include "ui/MainForm.h"
#include "ui/ProgramWindows.h"
#include "ui/SettingsForm.h"

namespace {

[[noreturn]] void Fail(const char* what, const QTextEdit* history)
{
    std::fprintf(stderr, "history rule broken: %s\n--- text ---\n%s\n---\n", what,
                 history->toPlainText().toUtf8().constData());
    __builtin_trap();
}

// Reads the input a byte at a time; past its end every byte is 0.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size)
        : data(data)
        , size(size)
    {
    }
    bool AtEnd() const { return at >= size; }
    std::uint8_t Next() { return at < size ? data[at++] : 0; }

    // A short text from a small alphabet, with line breaks only when asked.
    QString Text(bool lineBreaks)
    {
        static const QString alphabet = QStringLiteral("aбв x-:1");
        QString text;
        for (int n = Next() % 6 + 1; n > 0; --n) {
            const std::uint8_t b = Next();
            text += lineBreaks && b % 5 == 0 ? QChar(u'\n') : alphabet[b % alphabet.size()];
        }
        return text;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

void Paste(QTextEdit* history, Bytes& bytes, bool rich)
{
    auto* mime = new QMimeData;
    const QString text = bytes.Text(true);
    mime->setText(text);
    if (rich) {
        static const char* const wraps[] = {"<b>%1</b>", "<p align=center><i>%1</i></p><p>%1</p>",
                                            "<ul><li>%1</li><li>%1</li></ul>", "<font color=#123456 size=7>%1</font>",
                                            "<table><tr><td>%1</td></tr></table>"};
        mime->setHtml(QString::fromLatin1(wraps[bytes.Next() % 5]).arg(text.toHtmlEscaped()));
    }
    QGuiApplication::clipboard()->setMimeData(mime);
    QTest::keyClick(history, Qt::Key_V, Qt::ControlModifier);
}

// The player's edit for the byte, or false when the byte is a write.
bool Edit(QTextEdit* history, std::uint8_t op, Bytes& bytes)
{
    switch (op) {
    case 0:
        // Key by key, as typed: the text goes in with each key's event.
        for (const QChar c : bytes.Text(false))
            QTest::sendKeyEvent(QTest::Click, history, Qt::Key_unknown, QString(c), Qt::NoModifier);
        return true;
    case 1:
        QTest::keyClick(history, Qt::Key_Backspace);
        return true;
    case 2:
        QTest::keyClick(history, Qt::Key_Delete);
        return true;
    case 3:
        QTest::keyClick(history, Qt::Key_Return);
        return true;
    case 4:
        QTest::keyClick(history, Qt::Key_A, Qt::ControlModifier);
        return true;
    case 5: {
        // A selection made with the mouse, from one place to another.
        QTextCursor cursor(history->document());
        const int length = history->document()->characterCount();
        cursor.setPosition(bytes.Next() % length);
        cursor.setPosition(bytes.Next() % length, QTextCursor::KeepAnchor);
        history->setTextCursor(cursor);
        return true;
    }
    case 6:
        Paste(history, bytes, false);
        return true;
    case 7:
        Paste(history, bytes, true);
        return true;
    case 8: {
        static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Home, Qt::Key_End};
        const std::uint8_t b = bytes.Next();
        QTest::keyClick(history, keys[b % 4], b & 4 ? Qt::ShiftModifier : Qt::NoModifier);
        return true;
    }
    case 9:
        QTest::keyClick(history, bytes.Next() % 2 ? Qt::Key_Y : Qt::Key_Z, Qt::ControlModifier);
        return true;
    case 10:
        QTest::keyClick(history, Qt::Key_X, Qt::ControlModifier);
        return true;
    default:
        return false;
    }
}

QColor lastWrite;

// The program's write for the byte: the lines it adds and their colour.
void WriteAndCheck(QTextEdit* history, std::uint8_t op, Bytes& bytes)
{
    static const QString colourWords[] = {QStringLiteral("красный(х)"), QStringLiteral("синий(х)"),
                                          QStringLiteral("зелёный(х)")};
    static const QColor colours[] = {clRed, clBlue, clGreen};
    const QString rule = QStringLiteral("---------------");

    const std::vector<HistoryLine> before = ReadHistory(history->document());
    QStringList lines;
    QColor colour;
    switch (op) {
    case 11:
    case 12: {
        const bool byComputer = op == 12;
        const std::uint8_t b = bytes.Next();
        const auto amount = static_cast<std::int16_t>(b % 4);
        const auto ballColour = static_cast<std::int16_t>(b / 4 % 4);
        QString line = byComputer ? QStringLiteral("Компьютер : ") : QStringLiteral("Вы : ");
        colour = clBlack;
        if (ballColour < 3) {
            line += QString::number(amount) + u' ' + colourWords[ballColour];
            colour = colours[ballColour];
        }
        lines << line;
        TForm1TestAccess::History().LogMove(amount, ballColour, byComputer);
        break;
    }
    case 13:
        lines << QStringLiteral("Новая игра");
        colour = lastWrite;
        Form1->N2->trigger();
        break;
    case 14:
        lines << rule << QStringLiteral("Вы выиграли !!!!!!!") << rule;
        colour = clFuchsia;
        TForm1TestAccess::History().WriteBanner(Outcome::PlayerWon);
        break;
    default:
        lines << rule << QStringLiteral("Вы проиграли. Ха - ха - ха.") << rule;
        colour = clBlack;
        TForm1TestAccess::History().WriteBanner(Outcome::ComputerWon);
        break;
    }
    lastWrite = colour;

    const std::vector<HistoryLine> after = ReadHistory(history->document());
    const std::size_t kept = before.back().text.isEmpty() ? before.size() - 1 : before.size();
    if (after.size() != kept + static_cast<std::size_t>(lines.size()) + 1)
        Fail("the write is not its lines and an empty line", history);
    for (std::size_t i = 0; i < kept; ++i) {
        if (after[i] != before[i])
            Fail("the player's text changed", history);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const HistoryLine& line = after[kept + static_cast<std::size_t>(i)];
        if (line.text != lines[i])
            Fail("a written line is not its text", history);
        if (!line.onlyColour)
            Fail("a written line carries more than its colour", history);
        for (const QColor& c : line.colours) {
            if (c.rgb() != colour.rgb())
                Fail("a written line is not wholly in its colour", history);
        }
    }
    if (!after.back().text.isEmpty() || !history->textCursor().atEnd() || history->textCursor().hasSelection())
        Fail("the caret is not on the empty last line", history);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application and its windows are left for the end of the process
    // to take: with Qt 6.4, the keyboard device that the first key press
    // makes would otherwise go with the application at exit, after the
    // registry of devices it leaves, and the windows would go after Qt's
    // accessibility, which crashed.
    new QApplication(*argc, *argv);
    Application->Initialize();
    [[maybe_unused]] static const ProgramWindows* const windows = new ProgramWindows;
    // New games start on a random basket with the player first, so "Новая"
    // writes its line alone.
    fSettings->cbUseSettings->setChecked(false);
    Form1->show();
    Form1->activateWindow();
    if (!QTest::qWaitForWindowActive(Form1)) {
        std::fputs("history_fuzz: the main window never became active\n", stderr);
        std::abort();
    }
    lastWrite = Form1->palette().color(QPalette::WindowText);
    // Let Qt and fontconfig fill their caches once, so what they keep is
    // not taken for a leak of the first input.
    static const std::uint8_t warmUp[] = {0, 3, 'a', 'b', 'c', 7, 1, 2, 'x', 11, 5, 13, 14, 15, 9, 1};
    LLVMFuzzerTestOneInput(warmUp, sizeof warmUp);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QTextEdit* history = Form1->reHistory;
    history->clear();
    Bytes bytes(data, size);
    while (!bytes.AtEnd()) {
        const std::uint8_t op = bytes.Next() % 16;
        if (!Edit(history, op, bytes))
            WriteAndCheck(history, op, bytes);
    }
    return 0;
}
