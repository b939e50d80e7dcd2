#include "platform/url_check.h"

#include <curl/curl.h>
#include <memory>

namespace pg::platform {

bool IsWellFormedUrl(const std::string& address) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    return url && curl_url_set(url.get(), CURLUPART_URL, address.c_str(),
                               CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE) == CURLUE_OK;
}

} // namespace pg::platform
