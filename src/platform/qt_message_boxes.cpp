#include "platform/message_boxes.h"

#include <QMessageBox>

namespace pg::platform {

namespace {

// A box that lives until the user closes it. It is shown, never run: no event loop of its own
// runs inside the caller, so work under way goes on while it is up.
QMessageBox* MakeBox(const std::string& title, const std::string& text, QWidget* parent) {
    auto* box = new QMessageBox(QMessageBox::Information, QString::fromStdString(title),
                                QString::fromStdString(text), QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

} // namespace

void QtMessageBoxes::showMessage(const std::string& text) {
    QMessageBox* box = MakeBox(m_title, text, m_parent);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

void QtMessageBoxes::showNotice(const std::string& text) {
    QMessageBox* box = MakeBox(m_title, text, m_parent);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

} // namespace pg::platform
