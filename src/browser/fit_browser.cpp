/*
 * Reads the page's body with an asynchronous script, judges the markup together with the load
 * result, and then moves the view or leaves it alone.
 */
#include "browser/fit_browser.h"

#include "browser/page_scripts.h"
#include "browser/page_view.h"
#include "extract/error_page.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace pg::browser {

void FitBrowserIfLoaded(PageView& browser, int width, int height,
                        std::function<void(bool loaded)> done) {
    if (browser.locationUrl().empty()) {
        done(false);
        return;
    }
    // The view may be destroyed before the script answers; the guarded pointer is then null and
    // done gets false.
    QPointer<QWebEngineView> view(&browser);
    const bool loadFailed = browser.lastLoadFailed();
    view->page()->runJavaScript(
        ReadBodyMarkupScript(), QWebEngineScript::ApplicationWorld,
        [view, loadFailed, width, height, done](const QVariant& body) {
            if (!view || body.isNull()) {
                done(false); // no body to judge: left where it is
                return;
            }
            if (extract::IsErrorPage(body.toString().toUtf8().toStdString(), loadFailed)) {
                // Out of sight to the left, and no height: the fallback picture shows.
                view->setGeometry(-2000, view->y(), view->width(), 0);
                done(false);
                return;
            }
            // For a container of 800 × 600 the view is 808 × 608 from (-4, -4), so it ends at
            // (804, 604).
            view->setGeometry(-4, -4, width + 8, height + 8);
            done(true);
        });
}

} // namespace pg::browser
