#pragma once

// The one rule for the names of saved files, whatever is saved: pictures and Flash movies by a
// click or save-all, style sheets by an extraction.

#include <optional>
#include <string>
#include <string_view>

namespace pg::core {

// The path of an address: after "scheme://host", up to its query or fragment. An address
// without a scheme is all path.
std::string_view AddressPath(std::string_view address);

// The file name an address is saved under: the last segment of its path, without query and
// fragment, percent-escapes decoded when that gives UTF-8 (as browsers name downloads), and
// \ : * ? " < > | (which removable drives refuse) and invisible format characters (Unicode
// category Cf, such as bidirectional overrides) made "_". Nothing when no safe name can be
// made: empty, "." or "..", or holding "/" or a control byte once decoded.
std::optional<std::string> SaveName(std::string_view address);

} // namespace pg::core
