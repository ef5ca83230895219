#pragma once

#include <QString>

// The whole text as a decimal 32-bit integer with an optional sign, nothing
// else; otherwise EConvertError "'<text>' is not a valid integer value".
int StrToInt(const QString& text);
QString IntToStr(int value);
