#pragma once

// Keeps the program's cookie jar the same as the browser profile's cookie store: every cookie
// the browser has, gets or drops, HttpOnly ones included, so the program's own requests carry
// what the page on screen carries.

#include "platform/cookie_jar.h"

#include <QNetworkCookie>
#include <QObject>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QWebEngineCookieStore;

namespace pg::browser {

// The browser keeps no cookie once the program ends, so cookies handed to one run (a file of
// them, or those a page sets) are never written to its storage. Needs the application object.
void KeepCookiesForThisRunOnly();

platform::Cookie CookieOf(const QNetworkCookie& cookie);
QNetworkCookie NetworkCookieOf(const platform::Cookie& cookie);

class CookieMirror : public QObject {
public:
    // Mirrors the default profile's store, the one every view of the program uses. Needs the
    // application object.
    explicit CookieMirror(platform::CookieJar& jar, QObject* parent = nullptr);

    // Puts the cookies into the jar and the browser's store. The store holds them back until
    // the browser starts its network for the first page, and sets them before that page is
    // asked for. In the jar they go with every fetch to their host, other sites' pages'
    // included, as a cookie file's cookies do with curl or wget.
    void load(const std::vector<platform::Cookie>& cookies);

private:
    // Which cookie it is, and its value.
    using FileKey = std::pair<platform::CookieJar::Key, std::string>;
    static FileKey FileKeyOf(const platform::Cookie& cookie);

    platform::CookieJar& m_jar;
    QWebEngineCookieStore* m_store;
    std::set<FileKey> m_fromFile; // at most the jar's own limit, as only stored ones are kept
};

} // namespace pg::browser
