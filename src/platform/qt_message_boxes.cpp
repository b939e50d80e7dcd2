#include "platform/message_boxes.h"

#include <QMessageBox>

namespace pg::platform {

void QtMessageBoxes::showMessage(const std::string& text) {
    QMessageBox::information(m_parent, QString::fromUtf8(m_title.c_str()),
                             QString::fromUtf8(text.c_str()));
}

} // namespace pg::platform
