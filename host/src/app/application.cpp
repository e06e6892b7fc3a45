#include "app/application.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_config.hpp"
#include "app/startup_hook.hpp"
#include "app/window_icon.hpp"
#include "bridge/bridge_host.hpp"
#include "bridge/bridge_script.hpp"
#include "commands/command_dispatcher.hpp"
#include "common/fatal_error.hpp"
#include "net/backend_fetch.hpp"
#include "net/http_client.hpp"
#include "outbox/outbox.hpp"
#include "outbox/outbox_file.hpp"
#include "pages/page_server.hpp"
#include "shell/gtk/gtk_shell.hpp"
#include "sound/host_sounds.hpp"
#include "user/user_state.hpp"

namespace hexbuster::app {
namespace {

void log_line(std::string_view line) {
    const std::string text = std::string(line) + '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// The one file the app writes: the outbox, in the player's state folder.
std::optional<outbox::OutboxFile> outbox_file() {
    const auto folder = outbox::state_folder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (!folder) {
        log_line(
            "hexbuster: neither XDG_STATE_HOME nor HOME names a folder; posts that cannot be "
            "delivered are kept only until the app closes");
        return std::nullopt;
    }
    return outbox::OutboxFile(*folder / "outbox.json", &log_line);
}

// The pages' timing lines go to the standard output when HEXBUSTER_PAGE_TIMINGS=1 (benchmarks).
commands::TimingSink page_timings() {
    const char* wanted = std::getenv("HEXBUSTER_PAGE_TIMINGS");
    if (wanted == nullptr || std::string_view(wanted) != "1") return {};
    return [](std::string_view line) {
        std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(stdout);
    };
}

}  // namespace

int run_application(const pages::PageTable& pages) {
    const AppConfig& config = kAppConfig;
    try {
        // The page server outlives the web view that calls it; the window shell comes next, as
        // everything below answers through it.
        const pages::PageServer page_server(pages, std::string(config.pages_origin));
        const auto shell = shell::make_gtk_shell(config.identifier, config.product_name);

        user::UserState user_state;
        const auto sounds = sound::make_host_sounds();
        net::HttpClient http;
        outbox::Outbox outbox({.backend_base_url = std::string(config.backend_base_url)},
                              outbox_file(), http, &log_line);
        commands::CommandDispatcher dispatcher(*shell, user_state, *sounds, outbox, page_timings());
        net::BackendFetch backend(std::string(config.backend_base_url), http);
        bridge::BridgeHost bridge(dispatcher, backend, outbox, user_state, *shell);

        const auto icon = window_icon_rgba(config.main_window.icon_size);
        const auto& window = config.main_window;
        shell->create_window(
            {.label = window.label,
             .title = window.title,
             .width = window.width,
             .height = window.height,
             .resizable = window.resizable,
             .decorated = window.decorated,
             .transparent = window.transparent,
             .icon_rgba = icon,
             .icon_size = window.icon_size},
            {.app_origin = std::string(config.pages_origin),
             .first_page = std::string(config.first_page),
             .page_server = kDevelopmentPages ? nullptr : &page_server,
             .bridge_script = bridge::bridge_script(config.backend_base_url, config.pages_origin),
             .on_message = [&bridge](std::string_view message,
                                     std::shared_ptr<shell::PageReply> reply) {
                 bridge.handle(message, std::move(reply));
             }});
        run_startup_hook(*shell);

        shell->run();
        // The window is gone: nothing may wait for the network now, and no answer may reach the
        // bridge once it is destroyed. Posts still waiting stay in the outbox file.
        outbox.stop();
        http.shutdown();
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        stop_process(error.what());
    }
}

}  // namespace hexbuster::app
