#include "platform/ini_file.h"

#include "core/encoding.h"
#include "core/text.h"

// The file's encoding is handled here (UTF-8 or GBK), so SimpleIni only sees UTF-8 bytes.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION // Debian's header keeps the definitions behind this switch
#include <SimpleIni.h>
#include <charconv>

namespace pg::platform {

struct IniFile::Data {
    CSimpleIniA ini; // keys and sections found regardless of ASCII case
};

IniFile::IniFile(std::string path, FileWriter writer)
    : m_path(std::move(path)), m_writer(std::move(writer)), m_data(std::make_unique<Data>()) {
    m_data->ini.SetUnicode(true);
    m_data->ini.SetSpaces(false); // "key=value", as profile files are written
    auto bytes = ReadWholeFile(m_path);
    if (!bytes)
        return; // a missing file reads as empty; the first write creates it
    std::string text = std::move(*bytes);
    if (!core::IsValidUtf8(text)) {
        if (auto converted = core::GbkToUtf8(text))
            text = std::move(*converted);
    }
    m_data->ini.LoadData(text);
}

IniFile::~IniFile() = default;

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
    const char* value = m_data->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return value ? std::string(value) : fallback;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
    const char* raw = m_data->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!raw)
        return fallback;
    const std::string_view text = core::TrimView(raw);
    std::string_view digits = text;
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return fallback;
    return value;
}

std::string IniFile::encodedText() const {
    std::string text;
    m_data->ini.Save(text);
    // GBK only when it reads back as GBK: some GBK byte runs are also valid UTF-8 (图片 is),
    // and the reader takes valid UTF-8 as UTF-8.
    if (auto gbk = core::Utf8ToGbk(text); gbk && (*gbk == text || !core::IsValidUtf8(*gbk)))
        return *gbk;
    return text;
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    m_data->ini.SetValue(section.c_str(), key.c_str(), value.c_str());
    if (!m_writer(m_path, encodedText()))
        throw IniWriteError("cannot write " + m_path);
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

} // namespace pg::platform
