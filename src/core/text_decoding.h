#pragma once

// Turns a fetched text (a frame's markup, a style sheet) into UTF-8 from the character set it
// declares: the Content-Type header first, then the text's own declaration (<meta charset>,
// @charset). Without any, valid UTF-8 stays as it is and anything else is read as GBK, the
// character set of the pages this program grew up with.

#include <string>
#include <string_view>

namespace pg::core {

// The charset parameter of a Content-Type value, lower-cased; empty when there is none.
std::string CharsetOfContentType(std::string_view contentType);

// The character set a text declares for itself in its first kilobytes, lower-cased.
std::string DeclaredCharsetOfText(std::string_view text);

// The text in UTF-8. Bytes that cannot be read in the chosen set are kept as they are.
std::string DecodeFetchedText(std::string_view bytes, std::string_view contentType);

} // namespace pg::core
