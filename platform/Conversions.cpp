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
    const qsizetype firstDigit = i;
    // Accumulated as a negative number, which reaches the type's minimum.
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 - (c - u'0');
        if (value < std::numeric_limits<int>::min())
            break;
    }
    const bool valid = i == text.size() && i > firstDigit
        && (negative || value >= -static_cast<long long>(std::numeric_limits<int>::max()));
    if (!valid)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return static_cast<int>(negative ? value : -value);
}

QString IntToStr(int value)
{
    return QString::number(value);
}
