/*
 * Runs a private desktop keyring from two child processes. The constructor writes a bus
 * configuration into a temporary folder, starts dbus-daemon on it, waits for the socket and only
 * then starts the keyring, which needs the bus. store() runs secret-tool against that same bus,
 * trying again until the keyring takes the item.
 */
#include "support/secret_service.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace pg::testing {

namespace {

constexpr auto kStartTime = std::chrono::seconds(20);

} // namespace

SecretService::SecretService() {
    const std::string socket = m_folder.slashed() + "bus";
    // The temporary stream closes at the end of this statement, so the whole configuration is on
    // file before dbus-daemon reads it.
    std::ofstream(m_folder.slashed() + "bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:path="
        << socket
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>"
           "</policy></busconfig>\n";
    m_bus = std::make_unique<ChildProcess>(
        FindProgram("dbus-daemon"),
        std::vector<std::string>{"--nofork", "--config-file=" + m_folder.slashed() + "bus.conf"});
    const auto deadline = std::chrono::steady_clock::now() + kStartTime;
    while (!std::filesystem::exists(socket)) {
        // A throw here skips the destructor, but the members already built, m_bus and then
        // m_folder, are still destroyed.
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("dbus-daemon did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_keyring = std::make_unique<ChildProcess>(
        FindProgram("gnome-keyring-daemon"),
        std::vector<std::string>{"--foreground", "--components=secrets"},
        std::vector<std::string>{busVariable(), "HOME=" + m_folder.slashed(),
                                 "XDG_DATA_HOME=" + m_folder.slashed() + "data",
                                 "XDG_RUNTIME_DIR=" + m_folder.slashed()});
}

SecretService::~SecretService() {
    // The keyring goes before the bus it talks to; m_folder, a member, removes the files after
    // both.
    m_keyring.reset();
    m_bus.reset();
}

std::string SecretService::busVariable() const {
    return "DBUS_SESSION_BUS_ADDRESS=unix:path=" + m_folder.slashed() + "bus";
}

void SecretService::store(const std::string& label, const std::vector<std::string>& attributes,
                          const std::string& secret) {
    const std::string input = m_folder.file("secret");
    TempFolder::Write(input, secret);
    std::vector<std::string> args{"store", "--collection=session", "--label=" + label};
    args.insert(args.end(), attributes.begin(), attributes.end());
    // The keyring takes a moment to claim its name on the bus; until then the store fails.
    const auto deadline = std::chrono::steady_clock::now() + kStartTime;
    for (;;) {
        // Each try starts a new process. The deadline is looked at only after a failure, so at
        // least one try is made, and the error quotes the last one.
        ChildProcess tool(FindProgram("secret-tool"), args, {busVariable()}, input);
        if (tool.wait() == 0)
            return;
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("secret-tool store failed: " + tool.err());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace pg::testing
