#pragma once

#include <QDir>
#include <QString>

namespace corvane {

// A path as a message shows it to the user: with the platform's separators.
inline QString DisplayPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The result of an operation on a file or a program: success, or a message
// that names the file or program and the cause, ready to be shown to a user.
class [[nodiscard]] IoResult
{
public:
    static IoResult success() { return IoResult(); }
    static IoResult failure(QString message) { return IoResult(std::move(message)); }

    bool ok() const { return m_message.isEmpty(); }
    const QString& message() const { return m_message; }

private:
    IoResult() = default;
    explicit IoResult(QString message) : m_message(std::move(message)) {}

    QString m_message;
};

} // namespace corvane
