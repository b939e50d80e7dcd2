#pragma once

// A file that appears under its name only when it is complete. It is written as a temporary
// file in the target's folder, made with mkstemp (an unpredictable, short name, never through
// a symbolic link), and renamed into place by commit(). Dropped uncommitted, it leaves
// nothing behind, and an older file of the target's name stays as it was.

#include <cstdio>
#include <string>
#include <string_view>

namespace pg::platform {

// Whether a file name is one of an AtomicFile's temporary files: ".pg-" and six more
// characters, as mkstemp makes them.
bool IsTemporaryFileName(std::string_view name);

class AtomicFile {
public:
    // Throws std::runtime_error when no temporary file can be made in the target's folder.
    explicit AtomicFile(std::string target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The open temporary file, for writers that take a stream.
    std::FILE* stream() const { return m_file; }
    bool write(std::string_view bytes);
    // Closes the file and renames it into place; false (and nothing left) when it could not.
    bool commit();

    enum class Commit { Done, Taken, Failed };
    // Closes the file and puts it at `target`, a path in the same folder, only if nothing is
    // there: a file under that name is never replaced. Taken leaves the written file waiting,
    // to be put elsewhere by a further call; Failed leaves nothing.
    Commit commitAsNew(const std::string& target);

private:
    void discard();
    // Flushes, sets the mode and closes the temporary file once; false when that failed.
    bool close();

    std::string m_target;
    std::string m_temporary;
    std::FILE* m_file = nullptr;
};

} // namespace pg::platform
