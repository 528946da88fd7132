/*
 * Builds the advice by putting the given path before a fixed text; the size is not measured here.
 */
#include "archive/uploadlimit.h"

namespace corvane {

QString LargeArchiveAdvice(const QString& archive)
{
    return archive + u" is larger than 2 MB; many WordPress hosts refuse such uploads. Raise "
                     u"PHP's upload_max_filesize and post_max_size, or copy the plugin's folder "
                     u"into wp-content/plugins.";
}

} // namespace corvane
