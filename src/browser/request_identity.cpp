/*
 * Reads the default profile's agent string afresh on each call, so a later change shows only in
 * identities built after it.
 */
#include "browser/request_identity.h"

#include <QWebEngineProfile>

namespace pg::browser {

platform::RequestIdentity BrowserRequestIdentity() {
    platform::RequestIdentity identity;
    identity.userAgent = QWebEngineProfile::defaultProfile()->httpUserAgent().toStdString();
    return identity;
}

} // namespace pg::browser
