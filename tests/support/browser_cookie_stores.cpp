/*
 * Writes small SQLite databases in the cookie layouts of two browsers. Each writer gets an empty
 * file from Create, lays out the tables with Run, adds one row per cookie with Insert and closes
 * the handle itself. Firefox rows keep value and expiry as given, while Chromium rows may get a
 * digest prefix and encryption, and their expiry is converted. A failing SQL statement throws
 * std::runtime_error with SQLite's message.
 */
#include "support/browser_cookie_stores.h"

#include <filesystem>
#include <fstream>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sqlite3.h>
#include <stdexcept>

namespace fs = std::filesystem;

namespace pg::testing {

namespace {

void Run(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message + " in " + sql);
    }
}

// Runs an INSERT with its values bound in order (texts, numbers, blobs).
struct Value {
    // Picks the member Insert reads: number for Number, text for the other two, a Blob's raw bytes
    // included.
    enum { Text, Number, Blob } kind;
    std::string text;
    std::int64_t number = 0;
};

void Insert(sqlite3* db, const std::string& sql, const std::vector<Value>& values) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (size_t i = 0; i < values.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        const Value& v = values[i];
        // A blob is bound with its exact size because ciphertext may hold zero bytes, whereas a
        // text bound with -1 ends at its first zero. SQLITE_TRANSIENT makes SQLite take its own
        // copy.
        if (v.kind == Value::Number)
            sqlite3_bind_int64(statement, at, v.number);
        else if (v.kind == Value::Blob)
            sqlite3_bind_blob(statement, at, v.text.data(), static_cast<int>(v.text.size()),
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(statement, at, v.text.c_str(), -1, SQLITE_TRANSIENT);
    }
    // An INSERT yields no rows, so success is SQLITE_DONE. The result is kept so that the
    // statement can be finalized before the check, on failure too.
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Hands back an open handle that the caller must close. An old file at the path is removed first,
// since the CREATE TABLE statements that follow would fail on tables already there; a missing file
// is no error for fs::remove.
sqlite3* Create(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    fs::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create " + path);
    return db;
}

// PBKDF2 with one round turns the password into a 16-byte AES key, and AES-128-CBC runs with 16
// spaces as its start vector. Salt and vector are fixed, so equal input gives equal output.
std::string Encrypt(const std::string& plain, const std::string& password) {
    unsigned char key[16];
    const std::string salt = "saltysalt";
    PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.data()),
                           static_cast<int>(salt.size()), 1, sizeof key, key);
    unsigned char iv[16];
    std::fill(std::begin(iv), std::end(iv), ' ');
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(cipher, EVP_aes_128_cbc(), nullptr, key, iv);
    // Padding adds 1 to 16 bytes, so 16 spare bytes are enough. A 5-byte value behind a 32-byte
    // digest makes 37: the buffer gets 53, the update writes 32, the final call 16, and the resize
    // cuts it to 48.
    std::string out(plain.size() + 16, '\0');
    int written = 0, last = 0;
    EVP_EncryptUpdate(cipher, reinterpret_cast<unsigned char*>(out.data()), &written,
                      reinterpret_cast<const unsigned char*>(plain.data()),
                      static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(cipher, reinterpret_cast<unsigned char*>(out.data()) + written, &last);
    EVP_CIPHER_CTX_free(cipher);
    out.resize(static_cast<size_t>(written + last));
    return out;
}

} // namespace

void WriteFirefoxCookies(const std::string& path, const std::vector<StoredCookie>& cookies) {
    sqlite3* db = Create(path);
    Run(db, "PRAGMA journal_mode=WAL");
    Run(db, "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL "
            "DEFAULT '', name TEXT, value TEXT, host TEXT, path TEXT, expiry INTEGER, "
            "lastAccessed INTEGER, creationTime INTEGER, isSecure INTEGER, isHttpOnly INTEGER, "
            "inBrowserElement INTEGER DEFAULT 0, sameSite INTEGER DEFAULT 0, rawSameSite "
            "INTEGER DEFAULT 0, schemeMap INTEGER DEFAULT 0)");
    for (const auto& c : cookies)
        Insert(db,
               "INSERT INTO moz_cookies (name, value, host, path, expiry, lastAccessed, "
               "creationTime, isSecure, isHttpOnly) VALUES (?, ?, ?, ?, ?, 0, 0, ?, 0)",
               {{Value::Text, c.name},
                {Value::Text, c.value},
                {Value::Text, c.host},
                {Value::Text, c.path},
                {Value::Number, {}, c.expires},
                {Value::Number, {}, c.secure ? 1 : 0}});
    // Moves the logged rows into the main file and empties the write-ahead log, so the main file
    // alone holds the cookies.
    Run(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
}

std::string WriteFirefoxProfile(const std::string& home, const std::vector<StoredCookie>& cookies) {
    const fs::path firefox = fs::path(home) / ".mozilla" / "firefox";
    const fs::path profile = firefox / "abcd1234.default-release";
    fs::create_directories(profile);
    // Two profiles are listed, and the one marked Default=1 is zzzz0000.default, whose folder is
    // not created here. The cookies sit in the folder the Install section names, so a reader must
    // let that section win over the Default=1 mark to find them.
    std::ofstream(firefox / "profiles.ini")
        << "[Install4F96D1932A9F858E]\nDefault=abcd1234.default-release\nLocked=1\n\n"
           "[Profile1]\nName=default\nIsRelative=1\nPath=zzzz0000.default\nDefault=1\n\n"
           "[Profile0]\nName=default-release\nIsRelative=1\nPath=abcd1234.default-release\n\n"
           "[General]\nStartWithLastProfile=1\nVersion=2\n";
    WriteFirefoxCookies((profile / "cookies.sqlite").string(), cookies);
    return profile.string();
}

std::string WriteChromiumProfile(const std::string& configHome,
                                 const std::vector<StoredCookie>& cookies, ChromiumValue how,
                                 int version) {
    const fs::path profile = fs::path(configHome) / "chromium" / "Default";
    sqlite3* db = Create((profile / "Cookies").string());
    Run(db, "CREATE TABLE meta (key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value "
            "LONGVARCHAR)");
    Run(db, "INSERT INTO meta VALUES ('version', '" + std::to_string(version) + "')");
    Run(db, "CREATE TABLE cookies (creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL, "
            "top_frame_site_key TEXT NOT NULL DEFAULT '', name TEXT NOT NULL, value TEXT NOT "
            "NULL, encrypted_value BLOB NOT NULL, path TEXT NOT NULL, expires_utc INTEGER NOT "
            "NULL, is_secure INTEGER NOT NULL, is_httponly INTEGER NOT NULL, last_access_utc "
            "INTEGER NOT NULL DEFAULT 0, has_expires INTEGER NOT NULL DEFAULT 1, is_persistent "
            "INTEGER NOT NULL DEFAULT 1, priority INTEGER NOT NULL DEFAULT 1, samesite INTEGER "
            "NOT NULL DEFAULT -1, source_scheme INTEGER NOT NULL DEFAULT 0)");
    for (const auto& c : cookies) {
        std::string plain = c.value;
        // The digest covers the host exactly as stored, leading dot included, and goes in as 32
        // raw bytes, not hex. It only matters for the encrypted kinds: Plain stores c.value
        // without it.
        if (version >= 24) {
            unsigned char digest[SHA256_DIGEST_LENGTH];
            SHA256(reinterpret_cast<const unsigned char*>(c.host.data()), c.host.size(), digest);
            plain.insert(0, reinterpret_cast<const char*>(digest), sizeof digest);
        }
        // At most one of the two gets content; the other is stored empty, since both columns are
        // NOT NULL.
        std::string value, encrypted;
        switch (how) {
        case ChromiumValue::Plain:
            value = c.value;
            break;
        case ChromiumValue::V10:
            encrypted = "v10" + Encrypt(plain, "peanuts");
            break;
        case ChromiumValue::V11EmptyPassword:
            encrypted = "v11" + Encrypt(plain, "");
            break;
        case ChromiumValue::V11OtherPassword:
            encrypted = "v11" + Encrypt(plain, kChromiumKeyringPassword);
            break;
        }
        // Shifts seconds since 1970 to Chromium's count of microseconds since 1601: the default
        // 4102444800 becomes 15746918400 seconds, stored as 15746918400000000.
        const std::int64_t utc = (c.expires + 11'644'473'600LL) * 1'000'000;
        Insert(db,
               "INSERT INTO cookies (creation_utc, host_key, name, value, encrypted_value, path, "
               "expires_utc, is_secure, is_httponly) VALUES (0, ?, ?, ?, ?, ?, ?, ?, 0)",
               {{Value::Text, c.host},
                {Value::Text, c.name},
                {Value::Text, value},
                {Value::Blob, encrypted},
                {Value::Text, c.path},
                {Value::Number, {}, utc},
                {Value::Number, {}, c.secure ? 1 : 0}});
    }
    sqlite3_close(db);
    return profile.string();
}

} // namespace pg::testing
