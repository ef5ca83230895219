// Feeds any bytes through the settings dialog's text checks, the integer
// conversion and the settings step of a new game on a basket, then lets the
// computer move on what came out. Nothing may crash or trip a sanitizer, and
// the dialog's rules must hold: a colour text is kept or becomes "0", the
// difficulty text is kept or becomes "5".
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "game/Player.h"
#include "platform/Application.h"
#include "platform/Conversions.h"
#include "platform/Exceptions.h"
#include "ui/ProgramWindows.h"
#include "ui/SettingsForm.h"

namespace {

TfSettings* dialog = nullptr;

[[noreturn]] void Fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "rule broken: %s for [%s]\n", what, text.toUtf8().constData());
    std::abort();
}

// A decimal 32-bit number with an optional sign, checked by other means.
bool IsWholeNumber(const QString& text, long long& value)
{
    qsizetype i = (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) ? 1 : 0;
    if (i == text.size())
        return false;
    value = 0;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text[k] < u'0' || text[k] > u'9')
            return false;
        value = value * 10 + (text[k].unicode() - u'0');
        if (value > 2147483648LL)
            return false;
    }
    if (text[0] == u'-')
        value = -value;
    return value >= -2147483648LL && value <= 2147483647LL;
}

void CheckStrToInt(const QString& text)
{
    long long expected = 0;
    const bool whole = IsWholeNumber(text, expected);
    try {
        const int value = StrToInt(text);
        if (!whole || value != expected)
            Fail("StrToInt accepted", text);
    } catch (const EConvertError& error) {
        if (whole)
            Fail("StrToInt refused", text);
        // The text quoted whole, or, where it is long or breaks its line,
        // its start and an ellipsis.
        const QString message = error.Message();
        const QString rest = QStringLiteral("' is not a valid integer value");
        if (!message.startsWith(u'\'') || !message.endsWith(rest))
            Fail("StrToInt message", text);
        const QString quoted = message.mid(1, message.size() - 1 - rest.size());
        const bool breaks = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        });
        const QString start = quoted.chopped(quoted.endsWith(u'…') ? 1 : 0);
        const bool all = quoted == text && text.size() <= MaxQuotedLength && !breaks;
        const bool cut = quoted.endsWith(u'…') && text.startsWith(start) && start.size() < text.size()
            && start.size() <= MaxQuotedLength && !(start.size() > 0 && start.back().isHighSurrogate());
        if (!all && !cut)
            Fail("StrToInt message", text);
    }
}

void SetAndCheck(QComboBox* box, const QString& text, const QString& fallback, bool passes)
{
    box->setEditText(text);
    const QString shown = box->currentText();
    if (passes ? shown != text : shown != fallback)
        Fail(passes ? "text not kept" : "text not replaced", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    Application->Initialize();
    static ProgramWindows windows;
    dialog = fSettings;
    // Let Qt and fontconfig fill their caches once, so what they keep is
    // not taken for a leak of the first input.
    static const char warmUp[] = "\x02" "2\n1\n0\n4";
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(warmUp), sizeof warmUp - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the first mover; the rest, split at newlines,
    // gives the texts of the red, blue, green and difficulty boxes.
    const int firstStep = data[0] % 3;
    const QList<QByteArray> fields = QByteArray(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1)).split('\n');
    QString texts[4]{};
    for (int i = 0; i < 4 && i < fields.size(); ++i)
        texts[i] = QString::fromUtf8(fields[i]);

    QComboBox* boxes[] = {dialog->cbRed, dialog->cbBlue, dialog->cbGreen, dialog->cbDifficult};
    for (int i = 0; i < 3; ++i)
        SetAndCheck(boxes[i], texts[i], QStringLiteral("0"), ColourCountTextPasses(texts[i]));
    SetAndCheck(boxes[3], texts[3], QStringLiteral("5"), DifficultyTextPasses(texts[3]));
    for (const QString& t : texts)
        CheckStrToInt(t);

    QRadioButton* radios[] = {dialog->rbPlayer, dialog->rbComputer, dialog->rbRandom};
    radios[firstStep]->setChecked(true);
    dialog->cbUseSettings->setChecked(true);

    Basket basket;
    basket.counts = {1, 1, 1};
    Player computer(&basket, 5);
    std::int16_t firstMover = -1, red = 0, blue = 0, green = 0;
    try {
        RunSettingsStep(*dialog, {firstMover, red, blue, green, basket, computer});
        if (firstMover != firstStep)
            Fail("first mover", texts[0]);
        if (basket.counts[0] != static_cast<std::int16_t>(StrToInt(dialog->cbRed->currentText())))
            Fail("red count", texts[0]);
    } catch (const EConvertError&) {
        // Reported to the player by the program; the game in progress goes
        // on untouched.
        if (basket.counts != std::array<std::int16_t, ColourCount>{1, 1, 1} || firstMover != -1 || red != 0 || blue != 0 || green != 0
            || computer.Depth() != 5)
            Fail("a failed step changed the game", texts[0]);
    }
    std::int16_t amount = 0, colour = 0;
    const Basket before = basket;
    if (!computer.MakeMove(amount, colour) && basket.counts != before.counts)
        Fail("failed move changed the basket", texts[0]);
    return 0;
}
