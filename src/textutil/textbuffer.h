#pragma once

#include <QString>

namespace corvane {

// A holder of one text value that is read and replaced whole.
class TextBuffer
{
public:
    TextBuffer() = default;
    explicit TextBuffer(QString text) : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }
    void setText(QString text) { m_text = std::move(text); }

private:
    QString m_text;
};

} // namespace corvane
