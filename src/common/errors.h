#pragma once

#include <QString>

#include <stdexcept>

// The one error type the program raises. The message is what the user sees
// (English for the data layer and the print engine, Thai where a form checks).
class OrvError : public std::runtime_error {
public:
    explicit OrvError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
