#pragma once

// File names from a template the user writes, such as "{page}-{n:03}{ext}". The fields:
// {name} the file's own name without its extension, {ext} the extension with its dot, {n} the
// item's place in the list ({n:03} padded to three digits), {page} the page's title, {host}
// the page's host and {date} the save's date (YYYY-MM-DD). "{name}{ext}" names a file as an
// address alone does.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pg::core {

// A template that cannot be read; what() says why, in English, for the command line.
class NameTemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the fields of one item stand for.
struct NameFields {
    std::string file; // the name its address gives (SaveName): {name} and {ext}
    size_t n = 1;     // its place in the list, from 1
    std::string page; // the page's title, as the page wrote it
    std::string host; // the page's host
    std::string date; // YYYY-MM-DD
};

class NameTemplate {
public:
    // "{name}{ext}".
    NameTemplate();
    // Throws NameTemplateError for an empty template, an unknown or unclosed field, a width
    // other than 1 to 9 digits, or a "/" (a name never leaves its folder).
    static NameTemplate Parse(std::string_view text);

    const std::string& text() const { return m_text; }
    bool operator==(const NameTemplate& other) const { return m_text == other.m_text; }

    // The name the fields give: the template's own text and the title and host made safe as
    // SaveName makes names safe (an empty title gives the host), cut to fit a file system's
    // name with the extension kept; nothing when no name is left (blank, "." or "..").
    std::optional<std::string> fill(const NameFields& fields) const;

private:
    explicit NameTemplate(std::string text);

    enum class Field { Literal, Name, Ext, Number, Page, Host, Date };
    struct Piece {
        Field field = Field::Literal;
        std::string literal;
        int width = 0; // {n:0W}
    };
    std::string m_text;
    std::vector<Piece> m_pieces;
};

// The page whose items are named: for the {page} and {host} fields and the subfolders.
struct PageNaming {
    std::string title;
    std::string address;
};

// The longest a page's title is in a name or a folder's name, in characters.
inline constexpr size_t kMaxTitleCharacters = 80;

} // namespace pg::core
