#include "platform/message_boxes.h"

#include <QMessageBox>

namespace pg::platform {

void QtMessageBoxes::showMessage(const std::string& text) {
    QMessageBox::information(m_parent, QString::fromUtf8(m_title.c_str()),
                             QString::fromUtf8(text.c_str()));
}

void QtMessageBoxes::showNotice(const std::string& text) {
    auto* box = new QMessageBox(QMessageBox::Information, QString::fromStdString(m_title),
                                QString::fromStdString(text), QMessageBox::Ok, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace pg::platform
