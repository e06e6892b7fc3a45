/*
 * Provides sounds that do nothing, so callers can issue both commands without an audio library or
 * a thread.
 */
#include "sound/host_sounds.hpp"

namespace hexbuster::sound {
namespace {
class SilentHostSounds final : public HostSounds {
public:
    void start_music() override {}
    void play_laugh() override {}
};
}  // namespace

std::unique_ptr<HostSounds> make_host_sounds() { return std::make_unique<SilentHostSounds>(); }
}  // namespace hexbuster::sound
