// Measures what the looping background music costs: CPU per second of music during the first pass
// (reading and decoding) and after it (replaying kept samples), and the memory the kept samples
// hold. Two views: the sample pipeline alone, and the real playback through SDL's disk driver.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sound/detail/endless_loop.hpp"
#include "sound/detail/gain.hpp"
#include "sound/detail/mp3_decoder.hpp"
#include "sound/host_sounds.hpp"

namespace {

using namespace hexbuster::sound;

// Applied to the samples before the loop receives them, so the kept samples are the scaled ones.
constexpr float music_gain = 0.2F;
constexpr std::size_t buffer_samples = 4096 * 2;  // one stereo device buffer

// Adds user and system time over all threads of the process, which the playback measurement needs
// because the music plays on a thread other than the one that measures.
double process_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Counts the calling thread's processor time only, so waiting and work on other threads stay out
// of the pipeline figures.
double thread_cpu_seconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// Parses what follows the six-character label: stol skips the blanks and stops at the unit, so the
// result is in KiB. Gives 0 when there is no such line.
long resident_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

struct Pipeline {
    std::unique_ptr<detail::EndlessLoop> loop;
    detail::AudioFormat format;
};

Pipeline open_pipeline(const std::filesystem::path& file) {
    auto opened = detail::Mp3Decoder::open(file);
    if (!opened) {
        std::fprintf(stderr, "cannot open %s: %s\n", file.c_str(), opened.error().c_str());
        std::exit(1);
    }
    auto decoder = std::move(opened).value();
    // Format and expected length have to be read here, because the next step moves the decoder
    // into the gain stage, which the loop then owns in turn.
    const auto format = decoder->format();
    const auto expected = decoder->expected_samples();
    auto gain = std::make_unique<detail::Gain>(std::move(decoder), music_gain);
    return {std::make_unique<detail::EndlessLoop>(std::move(gain), expected), format};
}

// Decodes the whole track once to count its samples, each channel counted separately. A full
// buffer means more may follow; a short read is still added and then ends the loop. For 20000
// samples the reads give 8192, 8192 and 3616.
std::size_t decoded_samples(const std::filesystem::path& file) {
    auto opened = detail::Mp3Decoder::open(file);
    auto& decoder = *opened.value();
    std::vector<float> buffer(buffer_samples);
    std::size_t total = 0;
    for (std::size_t read = buffer.size(); read == buffer.size(); total += read) {
        read = decoder.read(buffer);
    }
    return total;
}

// The pipeline alone, pulled as fast as it goes on this thread.
void measure_pipeline(const std::filesystem::path& file, std::size_t track_samples) {
    auto pipeline = open_pipeline(file);
    std::vector<float> buffer(buffer_samples);
    // Reads whole buffers only, so the amount is rounded up: 20000 samples take three reads, 24576
    // samples in all.
    const auto pull = [&](std::size_t samples) {
        const auto start = thread_cpu_seconds();
        for (std::size_t pulled = 0; pulled < samples; pulled += buffer.size()) {
            pipeline.loop->read(buffer);
        }
        return thread_cpu_seconds() - start;
    };

    // This has to be the first pull on a fresh loop, as only then is the track decoded. The later
    // pull continues with the same loop and so times the replay.
    const auto first_cpu = pull(track_samples);
    constexpr int later_passes = 20;
    const auto later_cpu = pull(track_samples * later_passes);

    // The sample count covers all channels, hence the product: 5292000 samples at 44100 Hz in
    // stereo are 60 s.
    const double track_seconds =
        static_cast<double>(track_samples) / (pipeline.format.rate * pipeline.format.channels);
    std::printf("bg.mp3: %.2f s, %d Hz, %d channels\n", track_seconds, pipeline.format.rate,
                pipeline.format.channels);
    std::printf("memory held by the kept samples: %.2f MiB (%zu bytes)\n",
                static_cast<double>(pipeline.loop->kept_bytes()) / (1024.0 * 1024.0),
                pipeline.loop->kept_bytes());
    const auto first_per_second = first_cpu / track_seconds;
    const auto later_per_second = later_cpu / (track_seconds * later_passes);
    std::printf(
        "pipeline CPU per second of music: first pass %.1f us, after it %.1f us (%.0fx less)\n",
        first_per_second * 1e6, later_per_second * 1e6, first_per_second / later_per_second);
}

// The real playback: SDL's disk driver paced at about 90x real time into a file on tmpfs.
void measure_playback(const std::filesystem::path& file, std::size_t track_samples) {
    // The process id keeps the folders of simultaneous runs apart.
    const auto folder =
        std::filesystem::path("/dev/shm") / ("hexbuster-sound-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "assets");
    std::filesystem::copy_file(file, folder / "assets/bg.mp3");
    const auto output = folder / "output.raw";
    // These must be set before the sounds are created, since SDL reads them when it sets up its
    // audio output.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);

    // The temporary pipeline serves only to learn the format and is destroyed with this statement,
    // before the memory baseline is taken.
    const auto format = open_pipeline(file).format;
    const double samples_per_second = format.rate * format.channels;
    const double bytes_per_second = samples_per_second * sizeof(float);
    // The size of the output file tells how much music has been played: at 44100 Hz in stereo a
    // second of floats takes 352800 bytes, so 3528000 bytes are 10 s. This relies on the device
    // writing floats at the track's own rate and channel count. Until the file exists the answer
    // is 0.
    const auto music_seconds = [&] {
        std::error_code missing;
        const auto size = std::filesystem::file_size(output, missing);
        return missing ? 0.0 : static_cast<double>(size) / bytes_per_second;
    };
    // The processor time of this polling is part of the process-wide figures.
    const auto wait_for_music = [&](double seconds) {
        while (music_seconds() < seconds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };

    // Both baselines precede the creation of the sounds, so the first-pass figures include the
    // cost of setting up playback.
    const auto rss_before = resident_kib();
    const auto cpu_start = process_cpu_seconds();
    auto sounds = make_host_sounds([&folder] { return std::filesystem::path(folder); },
                                   [](std::string_view line) {
                                       std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()),
                                                    line.data());
                                   });
    sounds->start_music();
    wait_for_music(static_cast<double>(track_samples) / samples_per_second);
    const auto first_cpu = process_cpu_seconds() - cpu_start;
    // The music actually written is the divisor, as playback may have run past the end of the
    // track before the poll noticed.
    const auto first_seconds = music_seconds();
    const auto rss_after_first_pass = resident_kib();

    const auto later_start_seconds = music_seconds();
    const auto later_cpu_start = process_cpu_seconds();
    // At about 90x real time, 60 s of music take roughly 0.7 s of waiting.
    wait_for_music(later_start_seconds + 60.0);
    const auto later_cpu = process_cpu_seconds() - later_cpu_start;
    const auto later_seconds = music_seconds() - later_start_seconds;

    std::printf(
        "playback CPU per second of music (SDL disk driver, whole process): first pass %.1f us, "
        "after it %.1f us\n",
        first_cpu / first_seconds * 1e6, later_cpu / later_seconds * 1e6);
    std::printf("resident memory grown by the first pass: %.2f MiB\n",
                static_cast<double>(rss_after_first_pass - rss_before) / 1024.0);
    std::error_code ignored;
    // The overload with an error code keeps a failed clean-up from throwing after the results are
    // printed.
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BG_MP3\n", argv[0]);
        return 2;
    }
    const std::filesystem::path file = argv[1];
    // Both measurements take the length of one pass from this count.
    const auto track_samples = decoded_samples(file);
    measure_pipeline(file, track_samples);
    measure_playback(file, track_samples);
    // The music thread plays on into a removed file; the process's end stops it.
    return 0;
}
