#include "textutil/placeholders.h"

#include <QList>

namespace corvane {

namespace {

// A run of the text being filled: template text, which later passes search,
// or a value that a pass inserted, which no pass searches.
struct Piece
{
    QString templateText;
    QStringView value;
    const PlaceholderValue* entry = nullptr; // set for a value: the entry it is the value of
    bool inserted = false;
};

// Adds template text after the pieces so far. Neighbouring template text is
// kept as one run, so that a placeholder that an empty value has closed up is
// found as the step-by-step passes would find it.
void appendTemplateText(QList<Piece>& pieces, QStringView text)
{
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && !pieces.last().inserted)
        pieces.last().templateText += text;
    else
        pieces.append({text.toString(), {}, nullptr, false});
}

// One pass: every occurrence of the placeholder in template text, from left
// to right and without overlap, becomes the value.
QList<Piece> fillPass(const QList<Piece>& pieces, const PlaceholderValue& entry)
{
    QList<Piece> filled;
    filled.reserve(pieces.size() + 2);
    for (const Piece& piece : pieces) {
        if (piece.inserted) {
            filled.append(piece);
            continue;
        }
        const QStringView text = piece.templateText;
        qsizetype at = text.indexOf(entry.placeholder);
        if (at < 0) {
            appendTemplateText(filled, text);
            continue;
        }
        qsizetype copied = 0;
        while (at >= 0) {
            appendTemplateText(filled, text.sliced(copied, at - copied));
            if (!entry.value.isEmpty())
                filled.append({{}, entry.value, &entry, true});
            copied = at + entry.placeholder.size();
            at = text.indexOf(entry.placeholder, copied);
        }
        appendTemplateText(filled, text.sliced(copied));
    }
    return filled;
}

QList<Piece> fill(QStringView text, std::initializer_list<PlaceholderValue> table)
{
    QList<Piece> pieces;
    appendTemplateText(pieces, text);
    for (const PlaceholderValue& entry : table) {
        if (!entry.placeholder.isEmpty())
            pieces = fillPass(pieces, entry);
    }
    return pieces;
}

} // namespace

QString FillPlaceholders(QStringView text, std::initializer_list<PlaceholderValue> table)
{
    const QList<Piece> pieces = fill(text, table);
    qsizetype size = 0;
    for (const Piece& piece : pieces)
        size += piece.inserted ? piece.value.size() : piece.templateText.size();
    QString out;
    out.reserve(size);
    for (const Piece& piece : pieces) {
        if (piece.inserted)
            out += piece.value;
        else
            out += piece.templateText;
    }
    return out;
}

void FillPlaceholders(QStringView text, std::initializer_list<PlaceholderValue> table,
                      const PlaceholderSink& sink)
{
    for (const Piece& piece : fill(text, table)) {
        if (piece.inserted)
            sink(piece.value, piece.entry);
        else
            sink(piece.templateText, nullptr);
    }
}

} // namespace corvane
