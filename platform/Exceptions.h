#pragma once

#include <QString>

#include <exception>
#include <string>

// Base of the program's exceptions: a message for the error report.
class Exception : public std::exception {
public:
    explicit Exception(QString text);
    const QString& Message() const { return message; }
    const char* what() const noexcept override { return utf8.c_str(); }

private:
    QString message;
    std::string utf8;
};

// A text that does not denote what it was to be converted to.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
