#pragma once

// What a listed picture is, as a light probe finds out: whether it answers, its type, its
// width and height, its byte size. One ranged request of its first 64 KiB each, several at
// once, with the browser's identity.

#include "details/picture_header.h"
#include "platform/http_client.h"

#include <functional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

namespace pg::details {

// No probe reads more of a picture than this.
inline constexpr size_t kProbeBytes = 64 * 1024;

enum class PictureStatus {
    Unknown,    // not probed yet, or the probe could not tell (it timed out, it was stopped)
    Ok,         // a picture
    Missing,    // the server answered with an error, or there is no such server or file
    NotPicture, // it answered with something that is no picture
};

struct PictureDetails {
    PictureStatus status = PictureStatus::Unknown;
    PictureType type = PictureType::None;
    int width = 0; // 0 where unknown
    int height = 0;
    long long bytes = -1; // the whole file's size; -1 where unknown
    // Of the first bytes, with the size: pictures alike in both are taken as one.
    platform::ContentDigest headDigest;

    long long pixels() const { return static_cast<long long>(width) * height; }
    // Whether save-all leaves it out: the probe showed it is no picture to save.
    bool invalid() const {
        return status == PictureStatus::Missing || status == PictureStatus::NotPicture;
    }
};

// The word the command line prints for a status: "ok", "missing", "not-picture", "unknown".
const char* StatusWord(PictureStatus status);

// What the report shows under a picture: "1920×1080 · 245 KB · JPEG", "—" for each part not
// known, "无效" for a picture that is missing or no picture.
std::string DetailsText(const PictureDetails& details);

// A byte size as people read it: "512 B", "245 KB", "3.4 MB".
std::string ByteSizeText(long long bytes);

// Probes one address. Never throws for what the server does; a stop ends it as Unknown.
PictureDetails ProbePicture(platform::HttpClient& http, const std::string& address,
                            const platform::FetchPolicy& policy, std::stop_token stop = {});

struct ProbeServices {
    platform::HttpClient* http = nullptr;
    platform::FetchPolicy policy; // limited to the page's reach; kind Picture
    // Probes under way at once, and of them to one host. A probe is one short ranged request,
    // so a host gets more at once than a browser's six downloads: 200 pictures that each take
    // 50 ms to answer are then all in within about a second and a half (bench/probe_bench).
    int parallel = 12;
    int perHost = 10;
    std::stop_token stop;
    // The document each address was found in, for the Referer the browser would send.
    std::unordered_map<std::string, std::string> foundIn;
};

// Probes the addresses, several at once, and blocks until all are done (or stopped). `each`
// hears of every address as its probe ends, on the probing threads, in no set order.
void ProbePictures(const std::vector<std::string>& addresses, const ProbeServices& services,
                   const std::function<void(size_t index, const PictureDetails&)>& each);

// ProbePictures, with every address's details in list order.
std::vector<PictureDetails> ProbeAll(const std::vector<std::string>& addresses,
                                     const ProbeServices& services);

// The fields the command line prints after an address, tab-separated: status, width, height,
// bytes and type, each empty where unknown.
std::string DetailsFields(const PictureDetails& details);

} // namespace pg::details
