#include "platform/desktop_opener.h"

#include <QProcess>
#include <QString>

namespace pg::platform {

void XdgDesktopOpener::open(const std::string& target, NoApplication noApplication) {
    QString argument = QString::fromUtf8(target.c_str());
    // A leading "-" would be read as an option of xdg-open; as a relative path it is not.
    if (argument.startsWith('-'))
        argument.prepend("./");
    // Not detached, so its exit status tells whether anything opened the target; it has no
    // parent, so a program that ends first leaves it running rather than killing it.
    auto* process = new QProcess;
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({argument});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, noApplication](int code, QProcess::ExitStatus status) {
                         // 1 is a wrong call, 2 a missing file, 3 no tool, 4 the opening failed.
                         if (status == QProcess::NormalExit && code != 0 && noApplication)
                             noApplication();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, noApplication](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return; // finished() follows
                         if (noApplication)
                             noApplication();
                         process->deleteLater();
                     });
    process->start();
}

} // namespace pg::platform
