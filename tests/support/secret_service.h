#pragma once

// A desktop keyring for tests: a private D-Bus session bus (no service is started on demand)
// with gnome-keyring-daemon's Secret Service on it, keeping items in its in-memory "session"
// collection, so nothing reaches the disk.

#include "support/child_process.h"
#include "support/temp_folder.h"

#include <memory>
#include <string>
#include <vector>

namespace pg::testing {

class SecretService {
public:
    SecretService();
    ~SecretService();
    SecretService(const SecretService&) = delete;
    SecretService& operator=(const SecretService&) = delete;

    // Stores `secret` under `label` with these attribute names and values, as secret-tool does.
    void store(const std::string& label, const std::vector<std::string>& attributes,
               const std::string& secret);
    // "DBUS_SESSION_BUS_ADDRESS=…" for a process that should find this keyring.
    std::string busVariable() const;

private:
    TempFolder m_folder;
    std::unique_ptr<ChildProcess> m_bus, m_keyring;
};

} // namespace pg::testing
