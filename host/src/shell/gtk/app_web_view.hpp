#pragma once

#include <webkit2/webkit2.h>

#include "shell/app_shell.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace hexbuster::shell::gtk {

// The web view of the app's pages: an ephemeral context (nothing on disk), the page scheme, the
// bridge script for pages of the app origin only, page messages refused from any other page, and
// navigation kept inside the app origin.
class AppWebView {
  public:
    explicit AppWebView(WebViewSettings settings);
    AppWebView(const AppWebView&) = delete;
    AppWebView& operator=(const AppWebView&) = delete;

    GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
    void load_first_page();

  private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer self);
    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                   gpointer);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);

    bool is_app_page(const char* uri) const;

    WebViewSettings settings_;
    GObjectPtr<WebKitWebContext> context_;
    GObjectPtr<WebKitUserContentManager> content_;
    GObjectPtr<WebKitWebView> view_;
};

}  // namespace hexbuster::shell::gtk
