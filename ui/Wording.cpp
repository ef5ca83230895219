/*
 * Builds the Russian sentences for the history and for a screen reader out of move numbers and
 * basket counts. Colour words come from one table, reached through LookOf, so written and spoken
 * lines draw on the same entries. The spoken functions build on one another: SpokenState joins the
 * basket, the turn and the chosen move, and adds a refusal when that move no longer fits. Nothing
 * here changes the caller's basket.
 */
#include "ui/Wording.h"

#include <QLocale>

#include "game/Basket.h"
#include "platform/Appearance.h"
#include "platform/Conversions.h"

const ColourLook& LookOf(int colour)
{
    // Built once, on the first call. The row order must match the values of Red, Blue and Green,
    // because the colour is used directly as the index. There is no range check, so callers must
    // rule out other values first.
    static const ColourLook looks[] = {
        {clRed, QStringLiteral("красный шар %1, %2"), QStringLiteral("красный(х)"), QStringLiteral("красный"),
         QStringLiteral("красных")},
        {clBlue, QStringLiteral("синий шар %1, %2"), QStringLiteral("синий(х)"), QStringLiteral("синий"),
         QStringLiteral("синих")},
        {clGreen, QStringLiteral("зелёный шар %1, %2"), QStringLiteral("зелёный(х)"), QStringLiteral("зелёный"),
         QStringLiteral("зелёных")},
    };
    return looks[colour];
}

QString HistoryMoveLine(std::int16_t amount, std::int16_t colour, bool byComputer)
{
    QString line = byComputer ? QStringLiteral("Компьютер : ") : QStringLiteral("Вы : ");
    // Any other colour skips the lookup and leaves just the "Вы : " or "Компьютер : " prefix.
    if (colour >= Red && colour <= Green)
        line += IntToStr(amount) + u' ' + LookOf(colour).word;
    return line;
}

QString PasteRefusedText(qsizetype limit)
{
    // The Russian locale is named outright, so digit grouping doesn't follow the user's system
    // settings.
    return QStringLiteral("Текст слишком длинный для истории ходов и не вставлен. "
                          "За один раз можно вставить до %1 знаков.")
        .arg(QLocale(QLocale::Russian).toString(limit));
}

QString SpokenCounts(const Basket& basket)
{
    // Each arg() fills the lowest marker left, so the calls must stay in the order of the numbers.
    return QStringLiteral("%1 %2 из %3, %4 %5, %6 %7")
        .arg(LookOf(Red).spokenMany)
        .arg(basket.counts[Red])
        .arg(BasketCapacity)
        .arg(LookOf(Blue).spokenMany)
        .arg(basket.counts[Blue])
        .arg(LookOf(Green).spokenMany)
        .arg(basket.counts[Green]);
}

QString SpokenBasket(const Basket& basket)
{
    return QStringLiteral("В корзине ") + SpokenCounts(basket) + u'.';
}

namespace {

// "2 синих", "1 красный"
QString SpokenBalls(std::int16_t amount, std::int16_t colour)
{
    const ColourLook& look = LookOf(colour);
    // Just 1 takes the singular form; 0 and larger amounts take spokenMany.
    return QString::number(amount) + u' ' + (amount == 1 ? look.spokenOne : look.spokenMany);
}

} // namespace

QString SpokenMove(std::int16_t amount, std::int16_t colour, bool byComputer)
{
    QString sentence = byComputer ? QStringLiteral("Компьютер положил") : QStringLiteral("Вы положили");
    if (colour >= Red && colour <= Green)
        sentence += u' ' + SpokenBalls(amount, colour);
    return sentence + u'.';
}

QString SpokenChoice(int move)
{
    const std::int16_t amount = MoveAmount(static_cast<std::int16_t>(move));
    return (amount == 1 ? QStringLiteral("Выбран ") : QStringLiteral("Выбрано "))
        + SpokenBalls(amount, MoveColour(static_cast<std::int16_t>(move))) + u'.';
}

QString SpokenBarred(int move, const Basket& basket)
{
    const std::int16_t colour = MoveColour(static_cast<std::int16_t>(move));
    return QStringLiteral("Нельзя, %1 уже %2.").arg(LookOf(colour).spokenMany).arg(basket.counts[colour]);
}

QString SpokenState(const Basket& basket, bool over, int chosen)
{
    QString said = SpokenBasket(basket) + u' ';
    // A finished game returns here, so a move still chosen isn't mentioned.
    if (over)
        return said + SpokenGameOver;
    said += SpokenYourTurn + u' ';
    // A negative value means no choice, and must be caught before SpokenChoice decodes it into a
    // colour index.
    if (chosen < 0)
        return said + SpokenNothingChosen;
    said += SpokenChoice(chosen);
    // Tried on a copy: the basket says what fits.
    Basket tried = basket;
    // SpokenBarred gets the untouched basket, so it reports the count before the attempt.
    if (!tried.Add(MoveAmount(static_cast<std::int16_t>(chosen)), MoveColour(static_cast<std::int16_t>(chosen))))
        said += u' ' + SpokenBarred(chosen, basket);
    return said;
}
