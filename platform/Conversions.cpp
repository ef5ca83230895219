/*
 * Converts between text and 32-bit integers, and shortens the rejected text that StrToInt puts in
 * its error.
 */
#include "platform/Conversions.h"

#include <limits>

#include "platform/Exceptions.h"

int StrToInt(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Lets an empty text or a lone sign be told from a number: no digit follows, so the check
    // below fails.
    const qsizetype firstDigit = i;
    // Accumulated as a negative number, which reaches the type's minimum.
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 - (c - u'0');
        // Leaves i on the offending digit, so the text counts as not fully read even if that digit
        // was the last.
        if (value < std::numeric_limits<int>::min())
            break;
    }
    // 2147483648 passes the loop as -2147483648, which fits only with a minus sign.
    const bool valid = i == text.size() && i > firstDigit
        && (negative || value >= -static_cast<long long>(std::numeric_limits<int>::max()));
    if (!valid)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(QuotedStart(text)));
    return static_cast<int>(negative ? value : -value);
}

QString IntToStr(int value)
{
    return QString::number(value);
}

QString QuotedStart(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && end < MaxQuotedLength && text[end] != u'\n' && text[end] != u'\r'
           && text[end] != QChar::LineSeparator && text[end] != QChar::ParagraphSeparator)
        ++end;
    if (end == text.size())
        return text;
    // A character beyond the 16-bit range is kept whole or left out.
    if (end > 0 && text[end - 1].isHighSurrogate())
        --end;
    return text.left(end) + u'…';
}
