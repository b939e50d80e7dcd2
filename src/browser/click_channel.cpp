/*
 * Carries clicks from a web page to a C++ handler. The constructor publishes this object on a web
 * channel as "clicks" and installs a script for each new document; calls arriving at clicked are
 * filtered, converted to UTF-8 strings and passed on.
 */
#include "browser/click_channel.h"

#include "browser/page_scripts.h"

#include <QFile>
#include <QLoggingCategory>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

Q_LOGGING_CATEGORY(lcClicks, "pagegleaner.clicks", QtInfoMsg)

namespace pg::browser {

namespace {

// Qt WebEngine ships the channel's client script among its own resources.
QString ChannelClientScript() {
    QFile file(":/qtwebchannel/qwebchannel.js");
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcClicks) << "the web channel's client script is missing";
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

ClickChannel::ClickChannel(QWebEnginePage* page) : QObject(page) {
    auto* channel = new QWebChannel(this);
    channel->registerObject("clicks", this);
    page->setWebChannel(channel, kClickWorld);

    QWebEngineScript script;
    script.setName("pagegleaner-clicks");
    script.setWorldId(kClickWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    // The client script goes first, so its definitions exist when the listener joined behind it
    // runs.
    script.setSourceCode(ChannelClientScript() + ClickListenerScript());
    page->scripts().insert(script);
}

void ClickChannel::clicked(const QString& tagName, const QString& href, const QString& src,
                           bool trusted) {
    // With no handler set, a click is dropped, not kept for later.
    if (!trusted || !m_handler)
        return;
    m_handler({tagName.toStdString(), href.toStdString(), src.toStdString()});
}

} // namespace pg::browser
