/*
 * Builds the WebKit view that shows the app's pages and ties it to the host. The constructor
 * prepares the context, the bridge script and the message handler first, since the view takes them
 * at creation, then connects the signals; loading starts only with load_first_page(). From then on
 * WebKit calls the static handlers, which find their object through the pointer given at
 * connection. Messages and navigations are both checked against the app origin by is_app_page().
 */
#include "shell/gtk/app_web_view.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "net/url_scope.hpp"
#include "shell/gtk/page_scheme.hpp"
#include "shell/gtk/script_reply.hpp"

namespace hexbuster::shell::gtk {
namespace {

// WebKit's URL patterns carry no port: "http://localhost:3000" becomes "http://localhost/*".
std::string url_pattern(const std::string& origin) {
    const auto host_start = origin.find("://") + 3;
    // Searching from the host on skips the colon of the scheme. Without a port find() gives npos,
    // and substr() then keeps the whole origin.
    const auto port = origin.find(':', host_start);
    return origin.substr(0, port) + "/*";
}

// A machine without a DRI render node has no GPU for WebKit: its compositing then runs on Mesa's
// software rasteriser, which costs more than WebKit painting on the CPU itself (measured under
// Xvfb at 200 enemies: a third more frames, 33 ms apart instead of 42 at the median; 65 MB less).
bool has_gpu_render_node() {
    std::error_code error;
    // With the error code, a missing /dev/dri gives an empty iteration instead of an exception, so
    // the answer is false.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

}  // namespace

AppWebView::AppWebView(WebViewSettings settings)
    : settings_(std::move(settings)),
      context_(webkit_web_context_new_ephemeral()),
      content_(webkit_user_content_manager_new()) {
    if (settings_.page_server != nullptr) {
        register_page_scheme(context_.get(), *settings_.page_server);
    }

    const std::string pattern = url_pattern(settings_.app_origin);
    // WebKit reads the list up to the null pointer at its end.
    const char* const allow_list[] = {pattern.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new(
        settings_.bridge_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content_.get(), script);
    // The content manager holds its own reference to the script, so this one is given up.
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(), "host",
                                                                           nullptr);
    // The detail after "::" must equal the name registered above, or the handler is not called.
    // `this` is passed as a raw pointer, so the object must stay at its address while the signal
    // is connected.
    g_signal_connect(content_.get(), "script-message-with-reply-received::host",
                     G_CALLBACK(&AppWebView::on_message), this);

    // The game and the pages play Web Audio without waiting for a click.
    const GObjectPtr<WebKitWebsitePolicies> policies(
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
    // These three properties can be set only while the view is being constructed.
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                              "user-content-manager", content_.get(),
                                              "website-policies", policies.get(), nullptr));
    if (view == nullptr) throw std::runtime_error("the web view cannot be created");
    // A new widget has a floating reference; sinking it makes view_ a real owner, whether or not a
    // container takes the widget too.
    view_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(view)));
    if (!has_gpu_render_node()) {
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view_.get()),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }

    // Zero alpha leaves the areas a page does not paint see-through.
    const GdkRGBA transparent{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_.get(), &transparent);
    // Connected before any load, so the first page passes the same check as later navigations.
    g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(&AppWebView::on_decide_policy), this);
    g_signal_connect(view_.get(), "load-failed", G_CALLBACK(&AppWebView::on_load_failed), nullptr);
}

void AppWebView::load_first_page() {
    webkit_web_view_load_uri(view_.get(), settings_.first_page.c_str());
}

bool AppWebView::is_app_page(const char* uri) const {
    // The URI is null before the first load; that counts as not an app page.
    return uri != nullptr && net::is_under(settings_.app_origin, uri);
}

gboolean AppWebView::on_message(WebKitUserContentManager*, JSCValue* value,
                                WebKitScriptMessageReply* reply, gpointer self_pointer) {
    auto& self = *static_cast<AppWebView*>(self_pointer);
    // Made before the checks, so that a refused message is answered as well and the page's promise
    // does not stay open.
    auto page_reply = std::make_shared<ScriptReply>(reply, jsc_value_get_context(value));
    // The script's URL pattern has no port, so the full origin is checked here for each message.
    if (!self.is_app_page(webkit_web_view_get_uri(self.view_.get()))) {
        page_reply->reject("the host answers only the app's own pages");
    } else if (!jsc_value_is_string(value)) {
        page_reply->reject("the host cannot read this message");
    } else {
        // The returned string belongs to the caller: it is copied, then freed before the handler
        // runs.
        char* text = jsc_value_to_string(value);
        const std::string message(text);
        g_free(text);
        self.settings_.on_message(message, std::move(page_reply));
    }
    return TRUE;
}

gboolean AppWebView::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                    gpointer) {
    std::fprintf(stderr, "page load failed: %s: %s\n", uri, error->message);
    // FALSE lets WebKit go on to show its own error page.
    return FALSE;
}

gboolean AppWebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer self_pointer) {
    const auto& self = *static_cast<AppWebView*>(self_pointer);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        // TRUE tells WebKit that the decision has been made here.
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitURIRequest* request = webkit_navigation_action_get_request(
            webkit_navigation_policy_decision_get_navigation_action(navigation));
        const char* uri = webkit_uri_request_get_uri(request);
        // A document an app page made itself (a player's "Download my data") is saved as a
        // download, into the desktop's download folder; it is never shown.
        const std::string_view target = uri != nullptr ? uri : "";
        if (target.starts_with("blob:") && self.is_app_page(uri + 5)) {
            webkit_policy_decision_download(decision);
            return TRUE;
        }
        if (!self.is_app_page(uri)) {
            std::fprintf(stderr, "navigation blocked: %s\n", uri != nullptr ? uri : "(none)");
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    // Reached by navigations within the app origin and by response decisions.
    return FALSE;  // WebKit's own decision
}

}  // namespace hexbuster::shell::gtk
