#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "sound/host_sounds.hpp"
#include "temporary_folder.hpp"

namespace hexbuster::sound::testing {

// The test track, decoded straight from the file by libmpg123 as interleaved floats.
std::vector<float> decode_reference(const std::filesystem::path& file);

// The float samples SDL's disk driver has written so far (none when the file does not exist).
std::vector<float> read_output(const std::filesystem::path& file);

// Polls until `ready` holds; false if it never does within a generous bound (a hung playback).
bool wait_until(const std::function<bool()>& ready);

// Ids of the threads of this process.
std::set<int> thread_ids();

using testing_support::TemporaryFolder;

// Collects the lines the sound threads report; shared, so a thread may report after its test.
class RecordedErrors {
  public:
    [[nodiscard]] ErrorSink sink();
    [[nodiscard]] std::vector<std::string> lines() const;

  private:
    struct Lines {
        mutable std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
};

}  // namespace hexbuster::sound::testing
