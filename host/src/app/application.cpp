#include "app/application.hpp"

#include <cstdlib>
#include <string>

#include "app/app_config.hpp"
#include "app/fatal_error.hpp"
#include "app/startup_hook.hpp"
#include "app/window_icon.hpp"
#include "bridge/bridge_host.hpp"
#include "bridge/bridge_script.hpp"
#include "commands/command_dispatcher.hpp"
#include "net/backend_fetch.hpp"
#include "net/http_client.hpp"
#include "pages/page_server.hpp"
#include "shell/gtk/gtk_shell.hpp"
#include "sound/host_sounds.hpp"
#include "user/user_state.hpp"

namespace hexbuster::app {

int run_application(const pages::PageTable& pages) {
    const AppConfig& config = kAppConfig;
    try {
        // The window shell first: everything below answers through it.
        const auto shell = shell::make_gtk_shell(config.identifier, config.product_name);

        user::UserState user_state;
        const auto sounds = sound::make_host_sounds();
        commands::CommandDispatcher dispatcher(*shell, user_state, *sounds);
        net::HttpClient http;
        net::BackendFetch backend(std::string(config.backend_base_url), http);
        bridge::BridgeHost bridge(dispatcher, backend, *shell);

        const pages::PageServer page_server(pages, std::string(config.pages_origin));
        const auto icon = window_icon_rgba(config.main_window.icon_size);
        const auto& window = config.main_window;
        shell->create_window({.label = window.label,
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
                              .bridge_script = bridge::bridge_script(config.backend_base_url),
                              .on_message = [&bridge](std::string_view message,
                                                      std::shared_ptr<shell::PageReply> reply) {
                                  bridge.handle(message, std::move(reply));
                              }});
        run_startup_hook(*shell);

        shell->run();
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        stop_process(error.what());
    }
}

}  // namespace hexbuster::app
