#pragma once

// The naming choices of save-all-as, shown under the folder tree: a name template with its
// fields listed and the first file's name previewed as the user types, and whether each page's
// items go into a folder of their own.

#include "core/name_template.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace pg::dialogs {

class SaveNamingBox : public QWidget {
    Q_OBJECT
public:
    // The first item's path under the chosen folder, as the choices would name it; nothing
    // when there is no item or it gets no name.
    using Preview = std::function<std::optional<std::string>(const core::NameTemplate& names,
                                                             bool folderPerPage)>;

    explicit SaveNamingBox(QWidget* parent = nullptr);

    void set(const std::string& templateText, bool folderPerPage, Preview preview);
    // The template as typed; nothing while it cannot be read.
    std::optional<core::NameTemplate> nameTemplate() const;
    bool folderPerPage() const;

private:
    void showPreview();

    QLineEdit* m_template;
    QLabel* m_preview;
    QCheckBox* m_folderPerPage;
    Preview m_previewOf;
};

} // namespace pg::dialogs
