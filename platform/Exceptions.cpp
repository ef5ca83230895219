/*
 * Converts the message to UTF-8 once, so what() converts nothing.
 */
#include "platform/Exceptions.h"

#include <utility>

// By then text is moved from, so utf8 reads message.
Exception::Exception(QString text)
    : message(std::move(text))
    , utf8(message.toStdString())
{
}
