#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <initializer_list>

namespace corvane {

// One entry of a placeholder table: the placeholder with its two "#" signs,
// and the text that takes its place.
struct PlaceholderValue
{
    QStringView placeholder;
    QStringView value;
};

// Fills a template with one pass per entry, in the table's order, as if each
// pass replaced every occurrence of its placeholder (matched exactly, from left
// to right) before the next pass began: where two placeholders share a "#", as
// in "#A#B#", the earlier pass takes it. No pass searches text that a pass
// inserted, so a value that looks like a placeholder stays as it is.
QString FillPlaceholders(QStringView text, std::initializer_list<PlaceholderValue> table);

// The same filling handed to sink run by run, in order, instead of joined:
// each run of the template's own text with no entry, each value with the
// entry it belongs to (an empty value is not handed over), so that a caller
// can write a large value in pieces.
using PlaceholderSink = std::function<void(QStringView run, const PlaceholderValue* entry)>;
void FillPlaceholders(QStringView text, std::initializer_list<PlaceholderValue> table,
                      const PlaceholderSink& sink);

} // namespace corvane
