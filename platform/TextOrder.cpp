/*
 * Orders two strings by their UTF-8 bytes, answering -1, 0 or 1.
 */
#include "platform/TextOrder.h"

#include <QByteArray>

#include <algorithm>

int CompareOrdinal(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Where char is signed, 0xD0 would otherwise sort before ASCII.
        const auto cx = static_cast<unsigned char>(x[i]);
        const auto cy = static_cast<unsigned char>(y[i]);
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    // All shared bytes are equal: "1" comes before "10".
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}
