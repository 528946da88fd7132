#pragma once

#include <QString>

namespace corvane {

// A named holder of one text value that is read and replaced whole.
class TextBuffer
{
public:
    explicit TextBuffer(QString name = {}) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    const QString& text() const { return m_text; }
    void setText(QString text) { m_text = std::move(text); }

private:
    QString m_name;
    QString m_text;
};

} // namespace corvane
