#pragma once

#include <QString>

// The whole text as a decimal 32-bit integer with an optional sign, nothing
// else; otherwise EConvertError "'<text>' is not a valid integer value",
// the text quoted as QuotedStart gives it.
int StrToInt(const QString& text);

// A text as a message quotes it: whole up to MaxQuotedLength characters and
// its first line break, otherwise that much of its start and an ellipsis,
// so that a report of whatever was typed fits on any screen.
QString QuotedStart(const QString& text);
inline constexpr qsizetype MaxQuotedLength = 40;
QString IntToStr(int value);
