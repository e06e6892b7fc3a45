/*
 * Plays real sounds into raw files and compares the samples written there with a reference
 * decoding of the same MP3. The fixture points SDL's disk driver at a file in a temporary folder
 * through environment variables, which must be set before a sound starts. Playback threads are
 * never joined, so the tests follow progress by polling the output file, the reported lines or the
 * process's thread list. The parameterized suite breaks one condition of playback at a time and
 * expects one reported line and no audio.
 */
#include "sound/host_sounds.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "sound_test_support.hpp"
#include "test_paths.hpp"

namespace hexbuster::sound {
namespace {

using testing::decode_reference;
using testing::read_output;
using testing::thread_ids;
using testing::wait_until;

const std::filesystem::path fixture = test_paths::sound_fixture;

std::size_t first_sound(const std::vector<float>& samples) {
    return static_cast<std::size_t>(
        std::ranges::find_if(samples, [](float sample) { return sample != 0.0F; }) -
        samples.begin());
}

// Where the track begins in the output: SDL writes silence while a device is still paused.
std::size_t track_start(const std::vector<float>& output, const std::vector<float>& track) {
    // The track may itself open with zero samples, so its own lead-in is subtracted. If the output
    // first sounds at sample 5000 and the track at 100, the track began at 4900.
    return first_sound(output) - first_sound(track);
}

// Index of the first of `count` samples from `start` that differs from `expected(i)`, or `count`.
template <class Expected>
std::size_t first_difference(const std::vector<float>& output, std::size_t start, std::size_t count,
                             Expected expected) {
    // Indexes are not checked here: the caller must make sure that `output` holds `start + count`
    // samples.
    for (std::size_t i = 0; i < count; ++i) {
        if (std::abs(output[start + i] - expected(i)) > 1e-7F) {
            return i;
        }
    }
    return count;
}

// True when each thread running now was already in the snapshot; threads that ended do not matter.
// A snapshot is used instead of a fixed count because looping music from an earlier test in the
// same process may still be playing.
bool no_thread_beyond(const std::set<int>& earlier) {
    return std::ranges::includes(earlier, thread_ids());
}

// Every test plays through SDL's disk driver into a file of its own, from a resource folder that
// holds the one-second test track under both sound names.
class HostSoundsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_.path() / "assets");
        std::filesystem::copy_file(fixture, music_file());
        std::filesystem::copy_file(fixture, laugh_file());
        use_output(folder_.path() / "output.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        // A few milliseconds per buffer instead of the buffer's own length keeps the tests short.
        setenv("SDL_DISKAUDIODELAY", "9", 1);
    }

    // The environment belongs to the whole process, so this has to run before the playback that
    // should write to `file` opens its device.
    void use_output(const std::filesystem::path& file) {
        output_ = file;
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    }

    std::unique_ptr<HostSounds> make_sounds(const std::optional<std::filesystem::path>& folder) {
        // The folder is captured by value because the lookup may be called after this function has
        // returned.
        return make_host_sounds([folder] { return folder; }, errors_.sink());
    }
    std::unique_ptr<HostSounds> make_sounds() { return make_sounds(folder_.path()); }

    [[nodiscard]] std::filesystem::path music_file() const {
        return folder_.path() / "assets/bg.mp3";
    }
    [[nodiscard]] std::filesystem::path laugh_file() const {
        return folder_.path() / "assets/laugh.mp3";
    }

    // Running out of time records a failure but still returns what was read, possibly fewer than
    // `samples`, so callers check the size before indexing.
    [[nodiscard]] std::vector<float> output_once_it_holds(std::size_t samples) const {
        std::vector<float> output;
        EXPECT_TRUE(wait_until([&] {
            output = read_output(output_);
            return output.size() >= samples;
        })) << "the output never reached "
            << samples << " samples";
        return output;
    }

    // Waits until the output holds `samples` past its leading silence; answers how many of them
    // follow the looped track at the music's gain before the first that does not.
    [[nodiscard]] std::size_t samples_matching_the_music_loop(std::size_t samples) const {
        // Asks for one track length more than will be compared, so that enough samples remain
        // after the leading silence is skipped.
        const auto output = output_once_it_holds(silence_allowance + samples);
        const auto start = track_start(output, track_);
        if (output.size() < start + samples) {
            ADD_FAILURE() << "only " << output.size() - start
                          << " samples after the leading silence";
            return 0;
        }
        // The modulo wraps the index at the end of the track: with 1000 samples, output sample
        // 2300 after the start is compared with track sample 300.
        return first_difference(output, start, samples,
                                [&](std::size_t i) { return track_[i % track_.size()] * 0.2F; });
    }

    testing::TemporaryFolder folder_;
    testing::RecordedErrors errors_;
    std::filesystem::path output_;
    // Must stay declared before `silence_allowance`, whose initializer reads its size.
    const std::vector<float> track_ = decode_reference(fixture);
    // Room for the silent buffers a paused device writes before playback starts.
    const std::size_t silence_allowance = track_.size();
};

TEST_F(HostSoundsTest, MusicPlaysTheTrackAtOneFifthAndLoopsStraightFromTheLastSampleToTheFirst) {
    // The HostSounds object is destroyed at the end of this statement, so the test also shows that
    // the music outlives it.
    make_sounds()->start_music();

    // Two and a half passes cross the joint between end and start twice: for a track of 1000
    // samples, at 1000 and 2000 out of 2500.
    const auto wanted = track_.size() * 5 / 2;
    EXPECT_EQ(samples_matching_the_music_loop(wanted), wanted);
    EXPECT_TRUE(errors_.lines().empty());
}

TEST_F(HostSoundsTest, ALaterMusicStartLeavesTheOnePlaybackRunning) {
    const auto sounds = make_sounds();
    sounds->start_music();
    // Output proves that playback is under way; a snapshot taken earlier could miss its threads
    // and count them as new later.
    ASSERT_FALSE(output_once_it_holds(1).empty());
    const auto threads_playing_once = thread_ids();

    sounds->start_music();
    EXPECT_TRUE(no_thread_beyond(threads_playing_once));

    const auto wanted = track_.size() * 3;
    EXPECT_EQ(samples_matching_the_music_loop(wanted), wanted);
    // Checked again after three passes, in case the second call started a thread that was not yet
    // visible above.
    EXPECT_TRUE(no_thread_beyond(threads_playing_once));
}

TEST_F(HostSoundsTest, LaughPlaysTheTrackOnceAtThreeTenthsAndItsThreadEnds) {
    const auto threads_before = thread_ids();
    make_sounds()->play_laugh();

    // Once the sound's thread is gone the output is complete, so the file can be read a single
    // time below.
    ASSERT_TRUE(wait_until([&] { return no_thread_beyond(threads_before); }))
        << "the laugh never ended";
    const auto output = read_output(output_);
    const auto start = track_start(output, track_);
    ASSERT_GE(output.size(), start + track_.size());
    EXPECT_EQ(first_difference(output, start, track_.size(),
                               [&](std::size_t i) { return track_[i] * 0.3F; }),
              track_.size());
    // Anything but zeros after the first pass would mean that the laugh was repeated or ran on.
    EXPECT_TRUE(std::all_of(output.begin() + static_cast<std::ptrdiff_t>(start + track_.size()),
                            output.end(), [](float sample) { return sample == 0.0F; }));
    EXPECT_TRUE(errors_.lines().empty());
}

// SDL can install its own SIGINT and SIGTERM handlers that turn the signals into quit events,
// which would keep Ctrl+C from ending the program. Both must still have the default action while
// music plays.
TEST_F(HostSoundsTest, PlayingLeavesTheProcessStoppableBySignals) {
    make_sounds()->start_music();
    ASSERT_FALSE(output_once_it_holds(1).empty());

    for (const int signal : {SIGINT, SIGTERM}) {
        // The `struct` keyword is needed because a function has the same name; with a null second
        // argument that function only reads the current action.
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
}

TEST_F(HostSoundsTest, MusicWithoutAResourceFolderIsAFatalError) {
    const auto sounds = make_sounds(std::nullopt);
    try {
        // The exception has to come out of this call: thrown on the sound thread, it could not be
        // caught here and would end the process.
        sounds->start_music();
        FAIL() << "start_music returned";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "failed to resolve resource");
    }
}

enum class Command { start_music, play_laugh };
enum class Breakage { missing_file, not_mp3, no_device, no_sound_card, no_folder };

// One way to break one command. `name` becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct SilentCase {
    const char* name;
    Breakage breakage;
    Command command;
    const char* expected_in_line;
};

// Found by GoogleTest through the argument's namespace; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const SilentCase& silent_case, std::ostream* out) {
    *out << silent_case.name;
}

class SilentPlaybackTest : public HostSoundsTest, public ::testing::WithParamInterface<SilentCase> {
  protected:
    // Must run before the sounds are made, since `resource_folder_` is copied into the locator at
    // that point.
    void break_playback() {
        const auto file = GetParam().command == Command::start_music ? music_file() : laugh_file();
        switch (GetParam().breakage) {
            case Breakage::missing_file:
                std::filesystem::remove(file);
                break;
            case Breakage::not_mp3:
                // The file still exists and opens, so the failure comes from decoding and not from
                // a missing file.
                std::ofstream(file, std::ios::trunc) << "plain text, no MPEG audio in here\n";
                break;
            case Breakage::no_device:
                // The parent folder is never created, so the disk driver cannot open its output
                // file.
                use_output(folder_.path() / "no-such-folder" / "output.raw");
                break;
            case Breakage::no_sound_card:
                // ALSA itself, asked for a card no machine has.
                setenv("SDL_AUDIODRIVER", "alsa", 1);
                // Stays set for the rest of the process, unlike the driver choice, which SetUp
                // puts back to "disk" for the next test.
                setenv("AUDIODEV", "hw:99", 1);
                break;
            case Breakage::no_folder:
                resource_folder_.reset();
                break;
        }
    }

    // `folder_` belongs to the base class and is therefore already constructed when this copy is
    // made.
    std::optional<std::filesystem::path> resource_folder_ = folder_.path();
};

TEST_P(SilentPlaybackTest, StaysSilentWithOneLineOnTheErrorOutput) {
    break_playback();
    const auto sounds = make_sounds(resource_folder_);
    const auto threads_before = thread_ids();
    ::testing::internal::CaptureStderr();  // what the libraries below would print themselves

    if (GetParam().command == Command::start_music) {
        EXPECT_NO_THROW(sounds->start_music());
    } else {
        EXPECT_NO_THROW(sounds->play_laugh());
    }

    // SDL's ALSA driver keeps a device-watching thread of its own: there the report, the sound
    // thread's last act, marks its end.
    const bool ended = wait_until([&] {
        return GetParam().breakage == Breakage::no_sound_card ? !errors_.lines().empty()
                                                              : no_thread_beyond(threads_before);
    });
    // Fetched before the assertion below can return, because GoogleTest aborts if another capture
    // starts while this one is open.
    const std::string library_output = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended) << "the sound thread never ended";
    EXPECT_EQ(library_output, "");
    const auto lines = errors_.lines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NE(lines[0].find("stays silent"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().expected_in_line), std::string::npos) << lines[0];
    // Also holds when the output file was never created, which reads as no samples.
    EXPECT_TRUE(read_output(output_).empty());
}

// Music without a folder is left out because that pair throws instead of staying silent; it has a
// test of its own above.
INSTANTIATE_TEST_SUITE_P(
    Failures, SilentPlaybackTest,
    ::testing::Values(
        SilentCase{"music_file_missing", Breakage::missing_file, Command::start_music,
                   "No such file or directory"},
        SilentCase{"laugh_file_missing", Breakage::missing_file, Command::play_laugh,
                   "No such file or directory"},
        SilentCase{"music_file_not_mp3", Breakage::not_mp3, Command::start_music, "no MP3 audio"},
        SilentCase{"laugh_file_not_mp3", Breakage::not_mp3, Command::play_laugh, "no MP3 audio"},
        SilentCase{"music_without_device", Breakage::no_device, Command::start_music,
                   "no audio output"},
        SilentCase{"laugh_without_device", Breakage::no_device, Command::play_laugh,
                   "no audio output"},
        SilentCase{"music_without_sound_card", Breakage::no_sound_card, Command::start_music,
                   "no audio output"},
        SilentCase{"laugh_without_sound_card", Breakage::no_sound_card, Command::play_laugh,
                   "no audio output"},
        SilentCase{"laugh_without_folder", Breakage::no_folder, Command::play_laugh,
                   "failed to resolve resource"}),
    [](const ::testing::TestParamInfo<SilentCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hexbuster::sound
