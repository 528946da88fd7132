#pragma once

#include <QString>

namespace corvane {

// The inputs of one generation, used exactly as typed. Every field has an
// initializer, so that a request built by named fields may leave any out.
struct PluginRequest
{
    QString name{};
    QString uri{};
    QString description{};
    QString version{};
    QString author{};
    QString authorUrl{};
    QString license{};
    QString prefix{};
    bool addBranding = false;
    QString bannerUrl{};
    QString bannerLinkTo{};
    // The image the editor buttons show, as the user chose it; empty: one
    // drawn from the plugin's first image.
    QString iconFile{};
    // Group folders and images published under names that WordPress.org's
    // Plugin Check accepts (generator/directorynames.h); the menus still show
    // the names as the user wrote them.
    bool directoryNames = false;
};

// What a new plugin starts with: the window's initial texts and the CLI's
// defaults. The web addresses hold "http://www." for the user to complete.
PluginRequest DefaultPluginRequest();

inline constexpr char16_t kIncompleteMessage[] = u"Please complete all fields.";

// Whether every descriptive field holds something other than white space.
bool IsComplete(const PluginRequest& request);

} // namespace corvane
