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

void QtMessageBoxes::ask(const std::string& text, std::function<void(bool yes)> answer) {
    auto* box =
        new QMessageBox(QMessageBox::Question, QString::fromStdString(m_title),
                        QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, box, [answer = std::move(answer)](int result) {
        answer(result == QMessageBox::Yes);
    });
    box->show();
}

} // namespace pg::platform
