/*
 * Turns a template such as {n:03}-{name} into a file name in two steps. Parse checks the text and
 * cuts it into an ordered list of literal and field pieces, throwing NameTemplateError on a
 * mistake. The method fill then walks that list with one file's values, joins the parts, and fits
 * and checks the whole, so a template that parsed can still give no name.
 */
#include "core/name_template.h"

#include "core/save_name.h"
#include "core/text.h"

#include <map>

namespace pg::core {

NameTemplate::NameTemplate() : NameTemplate(Parse("{name}{ext}")) {}

NameTemplate::NameTemplate(std::string text) : m_text(std::move(text)) {}

NameTemplate NameTemplate::Parse(std::string_view text) {
    static const std::map<std::string_view, Field> fields = {
        {"name", Field::Name}, {"ext", Field::Ext},   {"n", Field::Number},
        {"page", Field::Page}, {"host", Field::Host}, {"date", Field::Date},
    };
    if (text.empty())
        throw NameTemplateError("the name template is empty");
    if (text.find('/') != std::string_view::npos)
        throw NameTemplateError("a name template cannot hold /: names stay in their folder");
    NameTemplate made{std::string(text)};
    std::string literal;
    for (size_t i = 0; i < text.size(); ++i) {
        // A } outside a field is plain text, since only { opens one.
        if (text[i] != '{') {
            literal += text[i];
            continue;
        }
        const size_t close = text.find('}', i);
        if (close == std::string_view::npos)
            throw NameTemplateError("a field of the name template is not closed: " +
                                    std::string(text.substr(i)));
        std::string_view field = text.substr(i + 1, close - i - 1);
        int width = 0;
        // {n:03}: the number padded with zeros to three digits.
        if (field.starts_with("n:")) {
            const std::string_view digits = field.substr(2);
            // Exactly a zero and one digit from 1 to 9 pass, so {n:3}, {n:00} and {n:010} are
            // refused and the width never exceeds 9.
            if (digits.size() != 2 || digits[0] != '0' || digits[1] < '1' || digits[1] > '9')
                throw NameTemplateError("{n:0W} pads to W digits, 1 to 9: {" + std::string(field) +
                                        "}");
            width = digits[1] - '0';
            field = "n";
        }
        const auto known = fields.find(field);
        if (known == fields.end())
            throw NameTemplateError("unknown field {" + std::string(field) +
                                    "}; the fields are {name} {ext} {n} {n:03} {page} "
                                    "{host} {date}");
        // Text gathered so far goes in ahead of the field, which keeps the template's order.
        if (!literal.empty())
            made.m_pieces.push_back({Field::Literal, std::move(literal), 0});
        // A moved-from string has no promised content, so it is emptied before the next literal.
        literal.clear();
        made.m_pieces.push_back({known->second, {}, width});
        // The loop's own step then moves past the closing brace.
        i = close;
    }
    if (!literal.empty())
        made.m_pieces.push_back({Field::Literal, std::move(literal), 0});
    return made;
}

std::optional<std::string> NameTemplate::fill(const NameFields& fields) const {
    const NameParts file = SplitName(fields.file);
    std::string name;
    for (const auto& piece : m_pieces) {
        switch (piece.field) {
        case Field::Literal:
            name += SafeNameCharacters(piece.literal);
            break;
        case Field::Name:
            name += file.stem;
            break;
        case Field::Ext:
            name += file.extension;
            break;
        case Field::Number: {
            const std::string number = std::to_string(fields.n);
            // A number wider than its field stays whole: width 3 gives 007 for 7 but 1234 for
            // 1234. The test also keeps the unsigned subtraction from wrapping.
            if (number.size() < static_cast<size_t>(piece.width))
                name += std::string(piece.width - number.size(), '0');
            name += number;
            break;
        }
        case Field::Page: {
            // A page without a title is named by its host.
            const std::string title = SafeNamePart(fields.page, kMaxTitleCharacters);
            name += title.empty() ? SafeNamePart(fields.host) : title;
            break;
        }
        case Field::Host:
            name += SafeNamePart(fields.host);
            break;
        case Field::Date:
            name += SafeNameCharacters(fields.date);
            break;
        }
    }
    name = FittedName(std::move(name));
    // Tested on the finished name, since the pieces together may come to nothing; . and .. would
    // name directories.
    if (TrimView(name).empty() || name == "." || name == "..")
        return std::nullopt;
    return name;
}

} // namespace pg::core
