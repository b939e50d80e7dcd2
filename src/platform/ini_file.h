#pragma once

// A Windows-profile (INI) file: sections of key=value lines, keys found without regard to
// ASCII case. Read once when opened; every write rewrites the file at once.
//
// The file is read as UTF-8 when it is valid UTF-8, else as GBK. It is written in GBK when
// every text in it has a GBK form and those bytes do not also read as UTF-8, else in UTF-8.

#include "platform/file_io.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace pg::platform {

class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes bytes to a path as a whole; false when it could not. Replaceable for tests.
using FileWriter = std::function<bool(const std::string& path, const std::string& bytes)>;

class IniFile {
public:
    explicit IniFile(std::string path, FileWriter writer = WriteFileAtomically);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const std::string& path() const { return m_path; }

    // The value, or `fallback` when the key is missing. A key present with an empty value
    // gives the empty text.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    // The decimal value, or `fallback` when the key is missing or not a number.
    int ReadInteger(const std::string& section, const std::string& key, int fallback) const;

    // Throw IniWriteError when the file cannot be written.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);

    // The file's bytes as they would be written now.
    std::string encodedText() const;

private:
    struct Data;
    std::string m_path;
    FileWriter m_writer;
    std::unique_ptr<Data> m_data;
};

} // namespace pg::platform
