/*
 * Edits a file name template and a folder-per-page option, with a line below that shows their
 * effect. The widgets themselves hold the choices: nameTemplate() and folderPerPage() read them
 * anew on each call, so the preview and the caller work from the same values. A change in either
 * widget leads to showPreview(), which asks the function given to set() for the first file's name.
 */
#include "dialogs/save_naming_box.h"

#include "dialogs/folder_rules.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pg::dialogs {

SaveNamingBox::SaveNamingBox(QWidget* parent)
    : QWidget(parent), m_template(new QLineEdit(this)), m_preview(new QLabel(this)),
      m_folderPerPage(new QCheckBox(QString::fromUtf8(kFolderPerPageText), this)) {
    setObjectName("SaveNamingBox");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 4, 0);
    auto* label = new QLabel(QString::fromUtf8("文件名模板："), this);
    label->setBuddy(m_template);
    m_template->setObjectName("EdtNameTemplate");
    auto* fields =
        new QLabel(QString::fromUtf8("{name} 原文件名　{ext} 扩展名　{n} 序号（{n:03} 补足3位）\n"
                                     "{page} 网页标题　{host} 网站　{date} 日期"),
                   this);
    fields->setObjectName("LblNameFields");
    fields->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_preview->setObjectName("LblNamePreview");
    // Left to itself a QLabel may take text with angle brackets for rich text; a file name has to
    // appear literally.
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setWordWrap(true);
    m_folderPerPage->setObjectName("ChkFolderPerPage");
    for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(m_template),
                            static_cast<QWidget*>(fields), static_cast<QWidget*>(m_preview),
                            static_cast<QWidget*>(m_folderPerPage)})
        column->addWidget(widget);
    connect(m_template, &QLineEdit::textChanged, this, [this] { showPreview(); });
    connect(m_folderPerPage, &QCheckBox::toggled, this, [this] { showPreview(); });
}

void SaveNamingBox::set(const std::string& templateText, bool folderPerPage, Preview preview) {
    // Comes first, because setChecked() and setText() can emit signals that run showPreview() at
    // once, and that should already use the new function.
    m_previewOf = std::move(preview);
    m_folderPerPage->setChecked(folderPerPage);
    m_template->setText(QString::fromStdString(templateText));
    // Neither signal fires when the values equal the old ones, yet the preview function may be a
    // new one.
    showPreview();
}

std::optional<core::NameTemplate> SaveNamingBox::nameTemplate() const {
    try {
        return core::NameTemplate::Parse(m_template->text().toStdString());
    } catch (const core::NameTemplateError&) {
        return std::nullopt;
    }
}

bool SaveNamingBox::folderPerPage() const {
    return m_folderPerPage->isChecked();
}

void SaveNamingBox::showPreview() {
    const auto names = nameTemplate();
    if (!names) {
        m_preview->setText(QString::fromUtf8(kBadTemplateText));
        return;
    }
    // Before set(), or when it was given an empty function, there is nothing to ask, and the line
    // shows the text for "none".
    const auto first = m_previewOf ? m_previewOf(*names, folderPerPage()) : std::nullopt;
    m_preview->setText(QString::fromUtf8(kNamePreviewPrefix) +
                       QString::fromStdString(first.value_or("（无）")));
}

} // namespace pg::dialogs
