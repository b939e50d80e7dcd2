#pragma once

#include <string>

namespace pg::platform {

// The maker's site: pages bundled with the program in its "site" folder, so they work offline.
// The banner pages come with the banner strip.
struct SitePages {
    std::string HomePageUrl;
    std::string HelpPageUrl;
    std::string FaqPageUrl;
    std::string FirstRunBannerPage;
    std::string BannerPageN;
    std::string BannerPageW;
    std::string ExitPageUrl;
};

// The site's addresses for a site folder (an absolute path).
SitePages SitePagesIn(const std::string& siteFolder);

// The bundled site folder of the program in programFolder: beside it in the build folder, in
// the data folder once installed.
std::string SiteFolderOf(const std::string& programFolder);

} // namespace pg::platform
