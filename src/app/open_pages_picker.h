#pragma once

// The open-pages picker: a list that floats below the address box with the pages open in the
// desktop's browsers. It fills as the browsers answer (on a worker), and hands back the page
// the user picks, by click, Enter or a click beside the entries.

#include "app/open_pages_reader.h"

#include <QFrame>
#include <memory>

class QLineEdit;
class QListWidget;

namespace pg::app {

class OpenPagesPicker : public QFrame {
    Q_OBJECT
public:
    // Floats over `parent`, below `addressBox`. Without a source of pages it opens empty.
    OpenPagesPicker(QWidget* parent, QLineEdit* addressBox, platform::BrowserPageSource* pages);
    ~OpenPagesPicker() override;

    // Where a Chromium-family browser is asked for its open pages.
    void setDevToolsPort(int port) { m_devToolsPort = port; }
    // Shows the picker empty and asks the browsers for their pages.
    void open();
    // As open(); once the browsers have answered, the keyboard goes to the list with its first
    // page selected, or, when there is none, the picker closes and says so (nothingToPick).
    void openFromKeyboard();
    // As open(), for a click in the address box: when no browser has a page, the picker closes
    // and says so (nothingToPick), as from the keyboard.
    void openFromClick();

signals:
    // The user picked this page's address.
    // `firefoxProfile`: the folder of the Firefox profile whose tab it is, or empty.
    void picked(const QString& address, const QString& firefoxProfile);
    // Up from the first page: the keyboard goes back to the address box.
    void leftUpward();
    // The browsers have answered and the list holds their pages.
    void filled();
    // Opened from the keyboard or by a click, and no browser has a page to pick.
    void nothingToPick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const std::vector<platform::OpenBrowserPage>& pages);
    void place();
    void pickCurrent();

    QLineEdit* m_addressBox;
    QListWidget* m_list;
    std::unique_ptr<OpenPagesReader> m_reader;
    int m_devToolsPort = 9222;
    bool m_fromKeyboard = false; // the keyboard goes to the list once it has filled
    bool m_sayWhenEmpty = false; // an empty list closes the picker and says so
};

} // namespace pg::app
