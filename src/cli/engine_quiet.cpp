#include "cli/engine_quiet.h"

#include "browser/engine.h"

#include <QtGlobal>
#include <cstring>

namespace pg::cli {

namespace {

QtMessageHandler g_previous = nullptr;

void KeepOurOwn(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool ours = context.category && std::strncmp(context.category, "pagegleaner.", 12) == 0;
    if ((ours || type == QtFatalMsg) && g_previous)
        g_previous(type, context, message);
}

} // namespace

void QuietenEngine(bool verbose) {
    if (verbose)
        return;
    g_previous = qInstallMessageHandler(KeepOurOwn);
    // Chromium's own log lines: fatal ones only. A level the user set stays.
    browser::AddEngineSwitch("--log-level=3", {"--log-level"});
}

} // namespace pg::cli
