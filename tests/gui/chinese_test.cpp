// The program speaks Chinese in Qt's own dialogs and in the browser's own pages.

#include "gui_helpers.h"
#include "platform/message_boxes.h"
#include "support/silent_server.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace pg::testing;

// Checks two texts that the Qt and browser libraries supply rather than the program: the OK button
// of a message box and the browser's error page. Each test brings up the real widget, polls with
// WaitUntil until it is there, and compares the Chinese wording.
TEST(ChineseTest, aMessageBoxsButtonReadsQueDing) {
    pg::platform::QtMessageBoxes messages("Zelko采页通");
    messages.showMessage("已保存");
    QMessageBox* box = nullptr;
    // showMessage hands back no box, so it is looked for among the visible top-level windows.
    ASSERT_TRUE(WaitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<QMessageBox*>(widget); found && found->isVisible())
                box = found;
        }
        return box != nullptr;
    }));
    EXPECT_EQ(box->button(QMessageBox::Ok)->text(), QString::fromUtf8("确定"));
    box->close();
}

TEST(ChineseTest, theBrowsersErrorPagesAreChinese) {
    QWidget host;
    pg::browser::PageView view(&host);
    // A port nobody listens on: the browser shows its own error page.
    int closedPort = 0;
    {
        // The server only lends its port number: it is destroyed at the closing brace, before the
        // page is asked for.
        SilentServer taken;
        closedPort = taken.port();
    }
    ASSERT_TRUE(WaitForLoad(view.view(), [&] {
        view.navigate("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    }));
    QString text;
    bool done = false;
    // The text arrives later through the callback, hence the flag and the wait below.
    view.view()->page()->toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return done; }));
    EXPECT_TRUE(text.contains(QString::fromUtf8("无法访问此网站"))) << text.toStdString();
}
