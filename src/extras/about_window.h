#pragma once

// The about window: a picture with the product's facts, and a link over its web-address line
// that opens the maker's home page.

#include <QWidget>
#include <string>

class QLabel;

namespace pg::platform {
class DesktopOpener;
}

namespace pg::extras {

inline constexpr const char* kAboutWindowCaption = "关于...";

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    AboutWindow(std::string homePageUrl, platform::DesktopOpener& opener,
                QWidget* parent = nullptr);

    QLabel* link() const { return m_link; }
    void onLinkClicked();
    void onCloseClicked();

private:
    std::string m_homePageUrl;
    platform::DesktopOpener& m_opener;
    QLabel* m_link;
};

} // namespace pg::extras
