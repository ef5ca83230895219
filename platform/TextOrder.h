#pragma once

#include <QByteArray>
#include <QString>

// Ordinal text order: byte by byte, each byte unsigned, a proper prefix
// first, as QByteArray compares. UTF-8 and the Cyrillic code page agree on
// every outcome the settings checks depend on: only the first character and
// equality with a one-digit bound decide them, and every non-ASCII character
// starts above the digits.
inline int CompareOrdinal(const QString& a, const QString& b)
{
    return a.toUtf8().compare(b.toUtf8());
}

inline bool OrdinalAtLeast(const QString& a, const QString& b) { return CompareOrdinal(a, b) >= 0; }
inline bool OrdinalAtMost(const QString& a, const QString& b) { return CompareOrdinal(a, b) <= 0; }
