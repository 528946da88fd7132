#pragma once

#include <QString>
#include <QStringView>
#include <initializer_list>

namespace corvane {

// One entry of a placeholder table: the placeholder with its two "#" signs,
// and the text that takes its place.
struct PlaceholderValue
{
    QStringView placeholder;
    QStringView value;
};

// Fills a template in one scan from left to right: every placeholder of the
// table, matched exactly, becomes its value, and text that was inserted is
// never searched again. So a value that looks like a placeholder stays as it
// is, whatever the order of the table.
QString FillPlaceholders(QStringView text, std::initializer_list<PlaceholderValue> table);

} // namespace corvane
