#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The error every part of the program raises when it cannot go on. Handlers show
// Message() to the user; nothing below them catches it.
class RuntimeException : public std::exception {
public:
    explicit RuntimeException(QString message = {})
        : mMessage(std::move(message)), mWhat(mMessage.toUtf8()) {}

    const QString& Message() const noexcept { return mMessage; }
    const char* what() const noexcept override { return mWhat.constData(); }

private:
    QString mMessage;
    QByteArray mWhat;
};

// A reference that should hold an object holds none.
class NilObjectException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// A dictionary lookup of a key that is not there.
class KeyNotFoundException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// A file that cannot be opened, read or written.
class IOException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// An access outside a byte block.
class OutOfBoundsException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};
