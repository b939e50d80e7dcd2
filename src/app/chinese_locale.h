#pragma once

class QCoreApplication;

namespace pg::app {

// Makes Qt and the browser engine speak Simplified Chinese: the locale becomes zh-CN, which
// the engine takes for its error pages and the language it asks pages for, and Qt's own
// translations are loaded, so standard buttons read "确定" and "取消". Call it after the
// application object exists and before the first browser view.
void SpeakChinese(QCoreApplication& app);

} // namespace pg::app
