#include "platform/desktop_opener.h"

#include <QProcess>
#include <QString>

namespace pg::platform {

void XdgDesktopOpener::open(const std::string& target) {
    QString argument = QString::fromUtf8(target.c_str());
    // A leading "-" would be read as an option of xdg-open; as a relative path it is not.
    if (argument.startsWith('-'))
        argument.prepend("./");
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {argument}))
        throw DesktopOpenError(target);
}

} // namespace pg::platform
