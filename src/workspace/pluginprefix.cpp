#include "workspace/pluginprefix.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace corvane {

namespace {

// Enough draws that an unused prefix is found in any realistic plugin folder,
// few enough that a broken random source cannot hang the program.
constexpr int kMaxPrefixDraws = 10000;

} // namespace

int RandomNumber(RandomSource& random, int limit)
{
    const float r = random.draw();
    const int value = static_cast<int>(std::floor(r * static_cast<float>(limit)));
    // r * limit rounds up to limit for r just below 1 in single precision.
    return qBound(0, value, limit - 1);
}

QString MakePluginPrefix(RandomSource& random)
{
    QString prefix = QStringLiteral("plugin_");
    for (int i = 0; i < 3; ++i)
        prefix += QString::number(RandomNumber(random, kPrefixNumberLimit));
    return prefix;
}

QString NewPluginPrefix(RandomSource& random, const QString& pluginFolder)
{
    QString prefix = MakePluginPrefix(random);
    for (int draw = 1; draw < kMaxPrefixDraws; ++draw) {
        if (!QFileInfo::exists(pluginFolder + u'/' + prefix))
            break;
        prefix = MakePluginPrefix(random);
    }
    return prefix;
}

bool IsPluginPrefix(const QString& text)
{
    static const QString head = QStringLiteral("plugin_");
    if (!text.startsWith(head) || text.size() == head.size())
        return false;
    for (qsizetype i = head.size(); i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return false;
    }
    return true;
}

} // namespace corvane
