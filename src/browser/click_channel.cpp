#include "browser/click_channel.h"

#include <QFile>
#include <QLoggingCategory>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

Q_LOGGING_CATEGORY(lcClicks, "pagegleaner.clicks", QtInfoMsg)

namespace pg::browser {

namespace {

// Not the page's world, and not the one the document readers use.
constexpr quint32 kClickWorld = QWebEngineScript::UserWorld + 12;

// Listens in the capture phase, so a page handler that stops the click cannot hide it, and
// never cancels it: the element's own behaviour still takes place.
const char* kListenScript = R"JS(
(function () {
    'use strict';
    var sink = null;
    new QWebChannel(qt.webChannelTransport, function (channel) {
        sink = channel.objects.clicks;
    });
    window.addEventListener('click', function (event) {
        var element = event.target;
        if (!sink || !event.isTrusted || !(element instanceof Element))
            return;
        sink.clicked(element.tagName, element.getAttribute('href') || '',
                     element.getAttribute('src') || '', event.isTrusted);
    }, true);
})();
)JS";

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
    script.setSourceCode(ChannelClientScript() + QString::fromUtf8(kListenScript));
    page->scripts().insert(script);
}

void ClickChannel::clicked(const QString& tagName, const QString& href, const QString& src,
                           bool trusted) {
    if (!trusted || !m_handler)
        return;
    m_handler({tagName.toStdString(), href.toStdString(), src.toStdString()});
}

} // namespace pg::browser
