#include "textutil/placeholders.h"

namespace corvane {

QString FillPlaceholders(QStringView text, std::initializer_list<PlaceholderValue> table)
{
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    qsizetype open = text.indexOf(u'#');
    while (open >= 0) {
        const qsizetype close = text.indexOf(u'#', open + 1);
        if (close < 0)
            break;
        const QStringView candidate = text.sliced(open, close - open + 1);
        const PlaceholderValue* match = nullptr;
        for (const PlaceholderValue& entry : table) {
            if (entry.placeholder == candidate) {
                match = &entry;
                break;
            }
        }
        if (!match) {
            // The closing sign may open the next placeholder.
            open = close;
            continue;
        }
        out += text.sliced(copied, open - copied);
        out += match->value;
        copied = close + 1;
        open = text.indexOf(u'#', copied);
    }
    out += text.sliced(copied);
    return out;
}

} // namespace corvane
