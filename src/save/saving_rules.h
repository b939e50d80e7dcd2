#pragma once

// Which found addresses are saved, and under which file names: the rules of a click save and
// of save-all, without the downloads.

#include "core/name_template.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pg::save {

// Whether the address names a page (".html", ".htm", ".asp", ".php", ".jsp") or an archive
// (".rar", ".exe", ".zip", ".dat", ".tar") anywhere in its path, in any letter case. Only the
// path counts: a picture on a host like "img.php.example" is no page.
bool IsPageAddress(std::string_view address);
bool IsArchiveAddress(std::string_view address);

// One save-all's names, in list order: a name already given to an earlier address of the batch
// gets " (2)", " (3)" … before its extension, so no two addresses of a batch share a file.
// Nothing where core::SaveName gives nothing.
std::vector<std::optional<std::string>> BatchNames(const std::vector<std::string>& addresses);

// Where a save puts each page's items: the folder itself, or a subfolder named by the page's
// title or its host.
enum class FolderScheme { None, Page, Host };
// "none", "page" or "host".
std::optional<FolderScheme> FolderSchemeNamed(std::string_view name);

using core::PageNaming;

// The subfolder of the page under the scheme: none for None; the title made safe (the host
// when the page has none) for Page; the host for Host. Never "." or "..": "_" then.
std::string Subfolder(FolderScheme scheme, const PageNaming& page);

// BatchNames one address at a time, for a list that grows: each name in the light of those
// given before it. A template names them; an address's place ({n}) is the count of names
// asked for so far, its own included.
class BatchNamer {
public:
    BatchNamer() = default;
    // `date` for the {date} field (YYYY-MM-DD).
    BatchNamer(core::NameTemplate nameTemplate, std::string date);

    std::optional<std::string> name(const std::string& address, const PageNaming& page = {});

    // Names others share the folder with must also be taken here: true when the name was
    // free. Without it, only this namer's own names count.
    void takeNamesWith(std::function<bool(const std::string& name)> take) {
        m_takeShared = std::move(take);
    }

private:
    core::NameTemplate m_template;
    std::string m_date;
    size_t m_count = 0;
    std::set<std::string> m_taken;
    std::map<std::string, int> m_nextNumber; // by name: the first " (n)" left to try
    std::function<bool(const std::string&)> m_takeShared;
};

// BatchNames by a namer, the items of one page.
std::vector<std::optional<std::string>> BatchNames(const std::vector<std::string>& addresses,
                                                   BatchNamer namer, const PageNaming& page);

// How a save-all of one page's items names them: the subfolder of the folder they go into
// ("" for the folder itself) and a name for each, as the command line's save does.
struct PageSaveNames {
    std::string subfolder;
    std::vector<std::optional<std::string>> names;
};
PageSaveNames NamesForPage(const std::vector<std::string>& addresses,
                           const core::NameTemplate& names, FolderScheme folders,
                           const PageNaming& page, const std::string& date);

} // namespace pg::save
