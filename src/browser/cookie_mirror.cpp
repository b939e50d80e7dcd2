#include "browser/cookie_mirror.h"

#include <QDateTime>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <algorithm>

namespace pg::browser {

void KeepCookiesForThisRunOnly() {
    QWebEngineProfile::defaultProfile()->setPersistentCookiesPolicy(
        QWebEngineProfile::NoPersistentCookies);
}

platform::Cookie CookieOf(const QNetworkCookie& cookie) {
    platform::Cookie mirrored;
    mirrored.domain = cookie.domain().toStdString();
    mirrored.includeSubdomains = mirrored.domain.starts_with('.');
    mirrored.path = cookie.path().isEmpty() ? "/" : cookie.path().toStdString();
    mirrored.secure = cookie.isSecure();
    mirrored.httpOnly = cookie.isHttpOnly();
    // An expiry at or before 1970 is still one: it must not read as "for this session".
    mirrored.expires = cookie.isSessionCookie()
                           ? 0
                           : std::max<qint64>(1, cookie.expirationDate().toSecsSinceEpoch());
    mirrored.name = cookie.name().toStdString();
    mirrored.value = cookie.value().toStdString();
    switch (cookie.sameSitePolicy()) {
    case QNetworkCookie::SameSite::Lax:
        mirrored.sameSite = platform::SameSite::Lax;
        break;
    case QNetworkCookie::SameSite::Strict:
        mirrored.sameSite = platform::SameSite::Strict;
        break;
    default:
        // The store does not always tell (Qt 6.4 never does). The browser sends a cookie to
        // other sites only when it is SameSite=None, which it takes only with Secure: one
        // without Secure stays within its site, as Lax. A secure one may be either, and goes.
        if (!mirrored.secure)
            mirrored.sameSite = platform::SameSite::Lax;
        break;
    }
    return mirrored;
}

QNetworkCookie NetworkCookieOf(const platform::Cookie& cookie) {
    QNetworkCookie loaded(QByteArray::fromStdString(cookie.name),
                          QByteArray::fromStdString(cookie.value));
    // A cookie without a domain belongs to the host it came from alone.
    if (cookie.includeSubdomains)
        loaded.setDomain(QString::fromStdString(cookie.domain));
    loaded.setPath(QString::fromStdString(cookie.path));
    loaded.setSecure(cookie.secure);
    loaded.setHttpOnly(cookie.httpOnly);
    if (cookie.expires != 0)
        loaded.setExpirationDate(QDateTime::fromSecsSinceEpoch(cookie.expires));
    if (cookie.sameSite == platform::SameSite::Lax)
        loaded.setSameSitePolicy(QNetworkCookie::SameSite::Lax);
    else if (cookie.sameSite == platform::SameSite::Strict)
        loaded.setSameSitePolicy(QNetworkCookie::SameSite::Strict);
    return loaded;
}

namespace {

// The address a cookie could have come from.
QUrl OriginOf(const platform::Cookie& cookie) {
    std::string host = cookie.domain;
    if (host.starts_with('.'))
        host.erase(0, 1);
    return QUrl(QString::fromStdString((cookie.secure ? "https://" : "http://") + host + "/"));
}

} // namespace

CookieMirror::FileKey CookieMirror::FileKeyOf(const platform::Cookie& cookie) {
    return {platform::CookieJar::KeyOf(cookie), cookie.value};
}

CookieMirror::CookieMirror(platform::CookieJar& jar, QObject* parent)
    : QObject(parent), m_jar(jar), m_store(QWebEngineProfile::defaultProfile()->cookieStore()) {
    connect(m_store, &QWebEngineCookieStore::cookieAdded, this,
            [this](const QNetworkCookie& cookie) {
                platform::Cookie mirrored = CookieOf(cookie);
                // A cookie of the user's file, as the store hands it back, goes where the file
                // says, as with curl or wget.
                if (m_fromFile.count(FileKeyOf(mirrored)))
                    mirrored.sameSite = platform::SameSite::Unrestricted;
                m_jar.set(mirrored);
            });
    connect(m_store, &QWebEngineCookieStore::cookieRemoved, this,
            [this](const QNetworkCookie& cookie) { m_jar.remove(CookieOf(cookie)); });
    // The cookies kept from earlier runs arrive as added ones.
    m_store->loadAllCookies();
}

void CookieMirror::load(const std::vector<platform::Cookie>& cookies) {
    for (const platform::Cookie& cookie : cookies) {
        if (m_jar.set(cookie))
            m_fromFile.insert(FileKeyOf(cookie));
        m_store->setCookie(NetworkCookieOf(cookie), OriginOf(cookie));
    }
}

} // namespace pg::browser
