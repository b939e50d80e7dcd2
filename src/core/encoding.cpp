/*
 * Checks UTF-8 by decoding it, and converts between character sets by handing whole texts to
 * iconv. The GBK helpers only choose the set names for ConvertCharset. That function opens a
 * descriptor for the one call, enlarges its output when iconv asks, and returns either the
 * complete result or nothing.
 */
#include "core/encoding.h"

#include <cerrno>
#include <iconv.h>

namespace pg::core {

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        char32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra and must lie inside the text: a three-byte
        // lead at index 4 needs a size of at least 7.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        // Judging the decoded value catches what the bit patterns let through: C0 80 decodes to 0,
        // below the 0x80 a two-byte form must reach.
        if (code < kMinForLength[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

namespace {

class IconvHandle {
public:
    IconvHandle(const std::string& from, const std::string& to)
        : m_handle(iconv_open(to.c_str(), from.c_str())) {}
    ~IconvHandle() {
        if (valid())
            iconv_close(m_handle);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    // iconv_open reports failure as -1 cast to the handle type, not as null.
    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_handle; }

private:
    iconv_t m_handle;
};

} // namespace

std::optional<std::string> ConvertCharset(std::string_view text, const std::string& from,
                                          const std::string& to) {
    IconvHandle cd(from, to);
    if (!cd.valid())
        return std::nullopt;
    std::string out;
    // The added 16 keeps the size above zero for empty text, so doubling it gains room.
    out.resize(text.size() * 2 + 16);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    size_t produced = 0;
    while (true) {
        char* outPtr = out.data() + produced;
        size_t outLeft = out.size() - produced;
        const size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        produced = out.size() - outLeft;
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            // iconv has already moved in and inLeft past what it converted, so the next round
            // carries on from there. The output pointer is rebuilt from produced because resizing
            // may move the buffer.
            out.resize(out.size() * 2);
            continue;
        }
        return std::nullopt; // EILSEQ or EINVAL: not convertible as a whole
    }
    out.resize(produced);
    return out;
}

std::optional<std::string> GbkToUtf8(std::string_view text) {
    return ConvertCharset(text, "GBK", "UTF-8");
}

std::optional<std::string> Utf8ToGbk(std::string_view text) {
    return ConvertCharset(text, "UTF-8", "GBK");
}

} // namespace pg::core
