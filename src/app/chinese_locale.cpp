#include "app/chinese_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcLocale, "pagegleaner.locale", QtInfoMsg)

namespace pg::app {

void SpeakChinese(QCoreApplication& app) {
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : {"qtbase", "qtwebengine"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(chinese, catalogue, "_", folder))
            app.installTranslator(translator);
        else
            qCWarning(lcLocale) << "no Chinese translation of" << catalogue << "in" << folder;
    }
}

} // namespace pg::app
