#pragma once

#include "generator/publishedimages.h"

#include <QString>

namespace corvane {

// What the window says, under its images buttons, that "Generate Plugin"
// would publish now: a short text of at most two lines, and the whole list
// for its tool tip.
struct PublishingPreview
{
    QString text;
    QString toolTip;
};

// workFolderExists tells a work folder that is not there yet from an empty one.
PublishingPreview DescribePublishing(bool workFolderExists, const PublishedImages& images);

} // namespace corvane
