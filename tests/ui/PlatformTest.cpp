/*
 * Tests the layer between the program and Qt: integer parsing and its refusals, message boxes and
 * exception reports, ordinal text comparison, Qt's translated texts, detection of an unresponsive
 * bus, and the merging of accessibility state changes. Most tests are pairs in which a _data slot
 * fills a table and the slot of the same name fetches one row and checks it. The tests that open a
 * box first tell a ModalDriver how to answer, then make the blocking call, then check what the
 * driver saw. The bus test connects to local sockets that never reply, and the accessibility test
 * replays scripted steps and compares the order in which events come out.
 */
#include <QAccessible>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QLineEdit>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

#if defined(Q_OS_LINUX)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "tests/ui/UiTestSupport.h"
#include "platform/SilentBuses.h"
#include "platform/TextOrder.h"
#include "platform/accessibility/QuietRoundTrips.h"

namespace {

// The message StrToInt refuses the text with; none where it takes it.
QString RefusalOf(const QString& text)
{
    // An accepted text falls through to the empty string at the end, so a test that expects a
    // message also fails when StrToInt wrongly takes the text.
    try {
        StrToInt(text);
    } catch (const EConvertError& error) {
        return error.Message();
    }
    return {};
}

#if defined(Q_OS_LINUX)
// A Unix socket that takes connections into its backlog and never reads
// them, as a hung bus does; by path, or by abstract name.
class SilentSocket {
public:
    // Failure is not thrown but left in listening, which the test has to check before it relies on
    // the socket.
    SilentSocket(const QByteArray& name, bool abstract)
        : listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        // Zeroing the whole structure matters for both kinds of name: it ends a path with a null
        // byte and gives an abstract name the leading null byte that marks it on Linux.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, name.constData(), static_cast<std::size_t>(name.size()));
        // An abstract name is every byte up to the given length, trailing zeros included, so the
        // length must be exact. With the name "mirvola-silent-42" it is 2 for the family field, 1
        // for the leading null and 17 for the name, 20 in all; sizeof(address) would bind a
        // different name.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset
                                                   + static_cast<std::size_t>(name.size()));
        // Each call is made only if the one before it succeeded. After listen the kernel completes
        // connections by itself, so a client connects at once though accept is never called, and
        // then gets no answer.
        listening = listener >= 0 && ::bind(listener, reinterpret_cast<const sockaddr*>(&address), length) == 0
            && ::listen(listener, 8) == 0;
    }
    // The object owns its descriptor; a copy would close the same number a second time, perhaps
    // after it had been given to something else.
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;
    // Closing the descriptor does not remove the file a path was bound to; here the temporary
    // directory that holds it takes care of that.
    ~SilentSocket()
    {
        if (listener >= 0)
            ::close(listener);
    }

    // True only once socket, bind and listen have all succeeded.
    bool listening = false;

private:
    int listener;
};
#endif

} // namespace

// Qt Test calls init before and cleanup after each data row, not just each test function, so no
// row sees settings or windows left in the program object by another.
class PlatformTest : public ProgramTest {
    Q_OBJECT

private Q_SLOTS:
    void init() { program.emplace(); }
    void cleanup() { program.reset(); }

    // For a refused text the value column is a filler 0 that strToInt never compares.
    void strToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("digits") << "25" << true << 25;
        QTest::newRow("leading zeros") << "0012" << true << 12;
        QTest::newRow("minus") << "-1" << true << -1;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        // Written as a subtraction because 2147483648 does not fit in an int, so the minimum
        // cannot be spelled as a negated int literal.
        QTest::newRow("min") << "-2147483648" << true << int(-2147483647 - 1);
        QTest::newRow("past max") << "2147483648" << false << 0;
        QTest::newRow("past min") << "-2147483649" << false << 0;
        QTest::newRow("huge") << "99999999999999999999999" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("trailing letter") << "2x" << false << 0;
        QTest::newRow("trailing space") << "1 " << false << 0;
        QTest::newRow("leading space") << " 1" << false << 0;
        QTest::newRow("hex") << "0x10" << false << 0;
        QTest::newRow("two signs") << "+-1" << false << 0;
        // U+0663 is a decimal digit to Unicode, as is the fullwidth one below, so a parser built
        // on a general digit test would take them; StrToInt must accept ASCII digits only.
        QTest::newRow("non-ASCII digit") << QStringLiteral("\u0663") << false << 0;
        QTest::newRow("fullwidth digit") << QStringLiteral("\uFF11") << false << 0;
    }

    void strToInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        if (valid) {
            QCOMPARE(StrToInt(text), value);
            return;
        }
        // The refused texts in this table are all under 40 characters, so the message is expected
        // to quote them whole; longer ones have their own test below.
        QCOMPARE(RefusalOf(text), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }

    void strToIntQuotesTheStartOfALongText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        // One digit and 39 letters make 40 UTF-16 units, the longest text quoted in full. A 41st
        // unit is dropped and an ellipsis put in its place, so the quoted part stays the same size
        // even for ten million characters.
        const QString forty = QStringLiteral("1") + QString(39, u'x');
        QTest::newRow("as long as may be") << forty << forty;
        QTest::newRow("one more") << forty + u'y' << forty + u'…';
        QTest::newRow("ten million") << QStringLiteral("1") + QString(10'000'000, u'x') << forty + u'…';
        // A line or paragraph break ends the quotation early, however short the text is, which
        // keeps the message on one line. With the break in first place nothing but the ellipsis is
        // left.
        QTest::newRow("a line break") << QStringLiteral("2x\n3") << QStringLiteral("2x…");
        QTest::newRow("a line break first") << QStringLiteral("\r\n") << QStringLiteral("…");
        QTest::newRow("a paragraph break") << QStringLiteral("4\u2029") << QStringLiteral("4…");
        // U+1D7D9, a mathematical digit one, is two UTF-16 units.
        const QString digit = QStringLiteral("\U0001D7D9");
        // Here 39 letters and a two-unit character make 41 units. Cutting at 40 would leave half a
        // surrogate pair, so the character goes entirely and 39 letters remain.
        QTest::newRow("a wide character across the end") << QString(39, u'x') + digit << QString(39, u'x') + u'…';
        // Now 38 letters and the pair fill exactly 40 units, so the wide character is kept and
        // only the z gives way to the ellipsis.
        QTest::newRow("a wide character within") << QString(38, u'x') + digit + u'z' << QString(38, u'x') + digit + u'…';
    }

    void strToIntQuotesTheStartOfALongText()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(RefusalOf(text), QStringLiteral("'%1' is not a valid integer value").arg(quoted));
    }

    void intToStr()
    {
        QCOMPARE(IntToStr(0), QStringLiteral("0"));
        QCOMPARE(IntToStr(-12), QStringLiteral("-12"));
        QCOMPARE(IntToStr(3), QStringLiteral("3"));
    }

    // The rows pin a rule of character order, not of punctuation: a full stop is added when the
    // last character sorts after it. The apostrophe (U+0027) and the exclamation mark (U+0021)
    // come before the full stop (U+002E) and get none, while the slash (U+002F) comes just after
    // and does. An empty message stays empty.
    void exceptionReportText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "abc" << "abc.";
        QTest::newRow("digit") << "value 5" << "value 5.";
        QTest::newRow("full stop") << "done." << "done.";
        QTest::newRow("quote") << "'2x' is not a valid integer value" << "'2x' is not a valid integer value.";
        QTest::newRow("apostrophe sorts before") << "it's '" << "it's '";
        QTest::newRow("bang sorts before") << "stop!" << "stop!";
        QTest::newRow("slash sorts after") << "a/" << "a/.";
        QTest::newRow("Cyrillic") << QStringLiteral("Ошибка") << QStringLiteral("Ошибка.");
        QTest::newRow("empty") << "" << "";
    }

    void exceptionReportText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ExceptionReportText(Exception(message)), shown);
    }

    void escapedExceptionIsReportedAndTheHandlerStops()
    {
        ModalDriver driver;
        // The answer is arranged beforehand because the report is modal and holds up the code that
        // raised it until someone clicks.
        driver.ExpectClick(QStringLiteral("OK"));
        bool rest = false;
        Guarded([&] {
            StrToInt(QStringLiteral("4x"));
            // Reached only if StrToInt returns, so rest staying false shows that the exception
            // ended the handler at the failing call.
            rest = true;
        });
        QVERIFY(!rest);
        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].text, QStringLiteral("'4x' is not a valid integer value."));
        // The caption is the executable's name without its directory and suffix, worked out here
        // in the same run so that renaming the test program does not break the check.
        QCOMPARE(driver.seen[0].caption, QFileInfo(QCoreApplication::applicationFilePath()).baseName());
        QVERIFY(driver.seen[0].errorIcon);
    }

    void messageBoxHasCaptionTextAndNoIcon()
    {
        ModalDriver driver;
        // QVERIFY and QCOMPARE return from the lambda alone when they fail, not from the test,
        // though the test is still recorded as failed.
        driver.Expect([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            QCOMPARE(box->buttons().size(), 1);
            box->buttons().constFirst()->click();
        });
        QCOMPARE(Application->MessageBox(ChooseAMoveText, QStringLiteral("Ошибка")), mrOk);
        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].caption, QStringLiteral("Ошибка"));
        QCOMPARE(driver.seen[0].text, ChooseAMoveText);
    }

    // Every message box shows its text as the characters it holds: markup
    // and entities are neither obeyed nor decoded. `route` is how the text
    // reaches the box: a message to the player, the general report of an
    // exception, or a settings text through the real report.
    void messagesShowTheirTextLiterally_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Drawn as rich text this would come out as "1x&", so both an obeyed tag and a decoded
        // entity would show up as a difference.
        const QString markup = QStringLiteral("1<b>x</b>&amp;");
        const QString invalid = QStringLiteral("'%1' is not a valid integer value.");
        QTest::newRow("message, bold and entity") << "message" << markup << markup;
        QTest::newRow("message, whole document") << "message" << QStringLiteral("<html><body><i>ход</i></body></html>")
                                                 << QStringLiteral("<html><body><i>ход</i></body></html>");
        QTest::newRow("message, line break tag") << "message" << QStringLiteral("a<br>b &lt; c")
                                                 << QStringLiteral("a<br>b &lt; c");
        // The report route adds a full stop by the rule of exceptionReportText, since both the
        // semicolon and the closing angle bracket sort after it; the message route adds nothing.
        QTest::newRow("report, bold and entity") << "report" << markup << markup + u'.';
        QTest::newRow("report, link") << "report" << QStringLiteral("<a href=\"x\">x</a>")
                                      << QStringLiteral("<a href=\"x\">x</a>.");
        QTest::newRow("settings, red box") << "settings red" << markup << invalid.arg(markup);
        QTest::newRow("settings, difficulty box") << "settings difficulty" << QStringLiteral("1<i>0</i>&nbsp;")
                                                  << invalid.arg(QStringLiteral("1<i>0</i>&nbsp;"));
    }

    void messagesShowTheirTextLiterally()
    {
        QFETCH(QString, route);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        ModalDriver driver;
        QString labelText;
        // Starts as a format the test does not accept, so the comparison with PlainText fails if
        // no label in the box matched.
        Qt::TextFormat labelFormat = Qt::AutoText;
        QString readOut;
        driver.Expect([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            const auto labels = box->findChildren<QLabel*>();
            // A message box can hold other labels, such as the one for its icon, so the right one
            // is found by its text. The values are copied out here because the box is answered at
            // the end of this lambda and the checks come after that.
            for (QLabel* label : labels) {
                if (label->text() == box->text()) {
                    labelText = label->text();
                    labelFormat = label->textFormat();
                    // What a screen reader reads is what the label draws.
                    readOut = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
                }
            }
            box->buttons().constFirst()->click();
        });
        if (route == QLatin1String("message")) {
            Application->MessageBox(text, QStringLiteral("Ошибка"));
        } else if (route == QLatin1String("report")) {
            Application->ShowException(Exception(text));
        } else {
            // Only one of the two fields gets the text under test and the other a plain number, so
            // the refusal can come from no other field: the red box row pairs the markup with "5",
            // the difficulty row pairs its text with "0".
            const bool red = route.endsWith(QLatin1String("red"));
            UseSettings(red ? text : QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), 0,
                        red ? QStringLiteral("5") : text);
            Form1->N2->trigger();
        }
        QVERIFY(driver.WaitUntilAnswered());
        QCOMPARE(driver.seen.size(), std::size_t{1});
        QCOMPARE(driver.seen[0].text, shown);
        QCOMPARE(labelText, shown);
        QCOMPARE(labelFormat, Qt::PlainText);
        QCOMPARE(readOut, shown);
    }

    // Texts are compared unit by unit, not as numbers: "25" comes before "3" because 2 sorts
    // before 3, and a text comes before any longer one it begins, as "3" before "30". The space
    // sorts before the digits and Cyrillic letters after them.
    void ordinalOrder()
    {
        QVERIFY(CompareOrdinal(QString(), QStringLiteral("0")) < 0);
        QVERIFY(CompareOrdinal(QStringLiteral("3"), QStringLiteral("30")) < 0);
        QVERIFY(CompareOrdinal(QStringLiteral("25"), QStringLiteral("3")) < 0);
        QVERIFY(CompareOrdinal(QStringLiteral("3"), QStringLiteral("3")) == 0);
        QVERIFY(CompareOrdinal(QStringLiteral("Я"), QStringLiteral("9")) > 0);
        QVERIFY(CompareOrdinal(QStringLiteral(" 1"), QStringLiteral("0")) < 0);
    }

    // The rows fit a range of texts from "0" to "3" in ordinal order, not a range of numbers. So
    // "10", "2x" and "29999" pass on their first character, while "30" and "3 " fail because they
    // extend "3" and sort after it. Signs and a leading space sort before "0" and fail too.
    void colourCountRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passes");
        for (const char* t : {"0", "1", "2", "3", "25", "10", "01", "2x", "1 ", "29999"})
            QTest::newRow(t) << QString::fromLatin1(t) << true;
        // The brackets keep the row names of the empty text and of those with blanks at an end
        // readable in the test output.
        for (const char* t : {"", "4", "9", "30", "3 ", "3x", "-1", " 1", "a", "+1"})
            QTest::newRow(qPrintable(QStringLiteral("[%1]").arg(QLatin1String(t)))) << QString::fromLatin1(t) << false;
        QTest::newRow("Cyrillic") << QStringLiteral("Я") << false;
    }

    void colourCountRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, passes);
        QCOMPARE(ColourCountTextPasses(text), passes);
    }

    // The same kind of range, here from "1" to "5": "10", "100" and "4x" lie inside it, while "50"
    // and "5 " sort just after "5" and "0" and "-3" before "1".
    void difficultyRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passes");
        for (const char* t : {"1", "4", "5", "10", "15", "100", "4x", "2 "})
            QTest::newRow(t) << QString::fromLatin1(t) << true;
        for (const char* t : {"", "0", "50", "5 ", "6", "9", "a", "-3"})
            QTest::newRow(qPrintable(QStringLiteral("[%1]").arg(QLatin1String(t)))) << QString::fromLatin1(t) << false;
    }

    void difficultyRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, passes);
        QCOMPARE(DifficultyTextPasses(text), passes);
    }

    // Qt's own texts are Russian where Qt's translations are installed and
    // Qt's English where they are not, as on a system without Debian's
    // qt6-translations-l10n (the suite runs this once more so, with
    // MIRVOLA_WITHOUT_QT_TRANSLATIONS set).
    void qtTextsFollowQtsTranslations()
    {
        const bool without = qEnvironmentVariableIsSet("MIRVOLA_WITHOUT_QT_TRANSLATIONS");
        if (!without)
            MIRVOLA_SKIP_WITHOUT(MissingQtRussianTranslations());
        // This has to come before the menu is made, since Qt looks up the texts of its actions
        // when it creates them.
        const bool translated = InstallQtTranslations();
        QCOMPARE(translated, !without);
        QLineEdit edit(QStringLiteral("текст"));
        // The caller owns this menu. Declared after the line edit, it is destroyed first, while
        // the edit it belongs to still exists.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        const QStringList texts = CommandTexts(menu.get());
        const QStringList english{QStringLiteral("Undo"),  QStringLiteral("Redo"),   QStringLiteral("Cut"),
                                  QStringLiteral("Copy"),  QStringLiteral("Paste"),  QStringLiteral("Delete"),
                                  QStringLiteral("Select All")};
        QCOMPARE(texts, translated ? RussianEditCommands : english);
    }

    // A bus that takes the connection and never answers is silent once the
    // wait has passed; one that is not there, or that only Qt reaches, is
    // told at once and left to Qt. %1 is a silent socket's path, %2 its
    // abstract name.
    void silentBusIsToldApart_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("silent");
        QTest::newRow("by path") << QStringLiteral("unix:path=%1,guid=0123") << true;
        QTest::newRow("by abstract name") << QStringLiteral("unix:abstract=%2") << true;
        QTest::newRow("percent-escaped") << QStringLiteral("unix:path=%1").replace(QStringLiteral("%1"), QStringLiteral("%1").replace(u'/', QStringLiteral("%2f"))) << true;
        QTest::newRow("first of a list") << QStringLiteral("unix:path=%1;unix:path=/nonexistent") << true;
        QTest::newRow("no socket there") << QStringLiteral("unix:path=%1-none") << false;
        // The verdict here is not silent although the second address would hang; together with the
        // list row above, this fixes that a dead first address is not passed over in favour of a
        // silent later one.
        QTest::newRow("no socket first") << QStringLiteral("unix:path=/nonexistent;unix:path=%1") << false;
        // The null device is not a directory, so connecting fails with a different error than for
        // a missing file, and must still be told at once.
        QTest::newRow("not a directory") << QStringLiteral("unix:path=/dev/null/none") << false;
        QTest::newRow("tcp") << QStringLiteral("tcp:host=127.0.0.1,port=9") << false;
        QTest::newRow("none") << QString() << false;
    }

    void silentBusIsToldApart()
    {
#if defined(Q_OS_LINUX)
        QFETCH(QString, address);
        QFETCH(bool, silent);
        // Declared before the sockets so that it is destroyed after them, and the directory is
        // removed once the socket inside it is closed.
        const QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString path = directory.filePath(QStringLiteral("bus"));
        // Abstract names have no directory to keep them apart, so the process id stops two runs at
        // the same time from binding the same one.
        const QByteArray abstractName = "mirvola-silent-" + QByteArray::number(QCoreApplication::applicationPid());
        const SilentSocket byPath(QFile::encodeName(path), false);
        const SilentSocket byName(abstractName, true);
        QVERIFY(byPath.listening && byName.listening);
        const auto wait = std::chrono::milliseconds(300);
        QElapsedTimer timer;
        timer.start();
        // replace leaves an address without a placeholder as it is, as the tcp and empty rows
        // need, where arg would warn about a missing marker.
        address.replace(QStringLiteral("%1"), path).replace(QStringLiteral("%2"), QString::fromLatin1(abstractName));
        QCOMPARE(BusIsSilent(address, wait), silent);
        // The elapsed time is checked as well as the verdict: a silent bus must have been given
        // the full 300 ms, and for the others the answer must come before that time is up.
        if (silent)
            QVERIFY(timer.elapsed() >= wait.count());
        else
            QVERIFY2(timer.elapsed() < wait.count(), "a bus that is not silent was waited for");
#else
        QSKIP("The buses are asked on Linux only");
#endif
    }

    void roundTripsAreNotTold_data()
    {
        // In the told column, entries before "end" came out while the scope was open and those
        // after it when the scope closed. In the row with another window's event, "a off" is
        // forced out early by that event, so the later "a on" is a new change and is told only at
        // the close.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("told");
        // "a" is the button watched, "b" another in its window, "other" a
        // label in a window of its own. "inner" opens a scope on "b" within
        // the first ("inner a" one on "a") and "/inner" ends it; "end" ends
        // the first, "wait" runs a nested event loop.
        QTest::newRow("off and on") << QStringList{"a off", "a on"} << QStringList{"end"};
        QTest::newRow("off") << QStringList{"a off"} << QStringList{"end", "a disabled, off"};
        QTest::newRow("off, on, off") << QStringList{"a off", "a on", "a off"} << QStringList{"end", "a disabled, off"};
        QTest::newRow("checked and back") << QStringList{"a check", "a uncheck"} << QStringList{"end"};
        QTest::newRow("off and checked, each told")
            << QStringList{"a off", "a check"} << QStringList{"end", "a disabled, off", "a checked, checked"};
        QTest::newRow("off and checked, checked back")
            << QStringList{"a off", "a check", "a uncheck"} << QStringList{"end", "a disabled, off"};
        QTest::newRow("another control's change goes at once")
            << QStringList{"a off", "b off", "a on"} << QStringList{"b disabled, off", "end"};
        QTest::newRow("the object's other events go at once")
            << QStringList{"a off", "a name", "a on"} << QStringList{"a name", "end"};
        QTest::newRow("another window's event goes after what has changed")
            << QStringList{"a off", "other name", "a on"}
            << QStringList{"a disabled, off", "other name", "end", "a disabled, on"};
        QTest::newRow("another window's event, nothing changed")
            << QStringList{"a off", "a on", "other name"} << QStringList{"other name", "end"};
        QTest::newRow("a nested event loop waits after what has changed")
            << QStringList{"a off", "wait", "a on"} << QStringList{"a disabled, off", "end", "a disabled, on"};
        QTest::newRow("a scope within, on another control")
            << QStringList{"a off", "inner", "b off", "a on", "b on", "/inner"} << QStringList{"end"};
        QTest::newRow("a scope within, on another control, ends")
            << QStringList{"inner", "b off", "a off", "/inner", "a on"} << QStringList{"b disabled, off", "end"};
        // The inner scope hands its pending change to the outer one instead of sending it, so the
        // later "a on" still cancels it. In the next row nothing cancels it, and it comes out when
        // the outer scope ends.
        QTest::newRow("a scope within tells the one outside it")
            << QStringList{"inner a", "a off", "/inner", "a on"} << QStringList{"end"};
        QTest::newRow("a scope within, the change kept")
            << QStringList{"inner a", "a off", "/inner"} << QStringList{"end", "a disabled, off"};
    }

    // A state of the watched object that changes and changes back within
    // the scope is not told; what has changed is told once, with the state
    // as it is then, before another window's event or a nested event loop;
    // every other event goes at once, in its order.
    void roundTripsAreNotTold()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, told);
        QWidget window;
        auto* a = new QPushButton(QStringLiteral("a"), &window);
        a->setObjectName(QStringLiteral("a"));
        // Without this setChecked would have no effect and the check steps would change nothing.
        a->setCheckable(true);
        auto* b = new QPushButton(QStringLiteral("b"), &window);
        b->setObjectName(QStringLiteral("b"));
        b->move(0, 40);
        QLabel other(QStringLiteral("other"));
        other.setObjectName(QStringLiteral("other"));
        window.show();
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QTest::qWaitForWindowExposed(&other));

        // Set up after both windows are exposed, so that events from showing them are not
        // recorded, and before the scope, which passes events on to the handler it found in place.
        SentAccessibleEvents events;
        QStringList seen;
        // Turns the recorded events into the words of the table and empties the record, so each is
        // told once. Events from objects the table does not name are passed over.
        const auto tell = [&] {
            for (const SentAccessibleEvents::Sent& sent : events.sent) {
                if (sent.object != a && sent.object != b && sent.object != &other)
                    continue;
                const QString name = sent.object->objectName();
                if (sent.type == QAccessible::NameChanged)
                    seen << name + QStringLiteral(" name");
                else if (sent.type == QAccessible::StateChanged && sent.changed.disabled)
                    seen << name + (sent.state.disabled ? QStringLiteral(" disabled, off")
                                                        : QStringLiteral(" disabled, on"));
                else if (sent.type == QAccessible::StateChanged && sent.changed.checked)
                    seen << name + (sent.state.checked ? QStringLiteral(" checked, checked")
                                                       : QStringLiteral(" checked, not"));
                else if (sent.type == QAccessible::StateChanged)
                    seen << name + QStringLiteral(" another state");
            }
            events.sent.clear();
        };
        {
            // The enclosing block sets the scope's lifetime: leaving it is what makes the scope
            // tell the changes still pending.
            const QuietRoundTrips quiet(a);
            std::optional<QuietRoundTrips> inner;
            for (const QString& step : steps) {
                // Steps that name neither button also get a here, which does no harm because they
                // leave changed empty and so send no event for it.
                QPushButton* button = step.startsWith(u'b') ? b : a;
                QAccessible::State changed;
                QObject* named = nullptr;
                if (step.endsWith(QLatin1String(" off")) || step.endsWith(QLatin1String(" on"))) {
                    // The button changes before its event is sent, because the event says only
                    // which state changed, and the new value is read from the button itself.
                    button->setEnabled(step.endsWith(QLatin1String(" on")));
                    changed.disabled = true;
                } else if (step.endsWith(QLatin1String("check"))) {
                    // The branch matches both "check" and "uncheck", as one ends with the other,
                    // so the direction is decided here.
                    button->setChecked(!step.endsWith(QLatin1String("uncheck")));
                    changed.checked = true;
                } else if (step.endsWith(QLatin1String(" name"))) {
                    named = step == QLatin1String("a name") ? static_cast<QObject*>(a) : &other;
                    qobject_cast<QWidget*>(named)->setAccessibleName(QStringLiteral("named"));
                } else if (step.startsWith(QLatin1String("inner"))) {
                    inner.emplace(step.endsWith(u'a') ? a : b);
                } else if (step == QLatin1String("/inner")) {
                    inner.reset();
                } else if (step == QLatin1String("wait")) {
                    QEventLoop loop;
                    // Posted before the loop starts, this ends it at its first round, so the step
                    // enters a nested loop without a real delay.
                    QTimer::singleShot(0, &loop, &QEventLoop::quit);
                    loop.exec();
                }
                if (named) {
                    QAccessibleEvent event(named, QAccessible::NameChanged);
                    SendAsQtDoes(event);
                } else if (changed.disabled || changed.checked) {
                    QAccessibleStateChangeEvent event(button, changed);
                    SendAsQtDoes(event);
                }
                // Collecting after each step keeps what was told during the scope ahead of the
                // "end" marker.
                tell();
            }
            // Added while the scope is still open, so whatever its destructor sends is collected
            // after the marker.
            seen << QStringLiteral("end");
        }
        tell();
        QCOMPARE(seen, told);
        // Done, the handler that stood before it has every event again.
        a->setEnabled(!a->isEnabled());
        QAccessible::State disabled;
        disabled.disabled = true;
        QAccessibleStateChangeEvent after(a, disabled);
        SendAsQtDoes(after);
        tell();
        // Only the count is compared, because which way the button flips depends on how the row
        // left it: the row "off" ends disabled, so here it is enabled again.
        QCOMPARE(seen.size(), told.size() + 1);
    }

private:
    // Holds a value only between init and cleanup; the optional lets one be built and destroyed
    // for each row while the test object itself lives on.
    std::optional<FreshProgram> program;
};

// Makes the application object and runs the slots. The moc output is included after it because a
// class with Q_OBJECT defined in a source file has no header for moc to process separately.
QTEST_MAIN(PlatformTest)
#include "PlatformTest.moc"
