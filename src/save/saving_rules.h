#pragma once

// Which found addresses are saved, and under which file names: the rules of a click save and
// of save-all, without the downloads.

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

// BatchNames one address at a time, for a list that grows: each name in the light of those
// given before it.
class BatchNamer {
public:
    std::optional<std::string> name(const std::string& address);

private:
    std::set<std::string> m_taken;
    std::map<std::string, int> m_nextNumber; // by name: the first " (n)" left to try
};

} // namespace pg::save
