/*
 * Works out where the bundled site folder lies and makes file URLs for the pages in it.
 * SiteFolderOf gives the folder with a closing slash, but SitePagesIn takes it with or without
 * one.
 */
#include "platform/site_pages.h"

#include "core/file_url.h"
#include "platform/app_paths.h"

namespace pg::platform {

std::string SiteFolderOf(const std::string& programFolder) {
    if (const std::string data = InstalledDataFolder(programFolder); !data.empty())
        return data + "site/";
    std::string folder = programFolder;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + "site/";
}

SitePages SitePagesIn(const std::string& siteFolder) {
    std::string folder = siteFolder;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    const auto page = [&folder](const char* name) { return core::FileUrl(folder + name); };
    // Filled by position: the order here must match the order of the members in SitePages.
    return SitePages{
        page("index.html"),    page("help.html"),     page("faq.html"),  page("banner-first.html"),
        page("banner-n.html"), page("banner-w.html"), page("exit.html"),
    };
}

} // namespace pg::platform
