/*
 * Answers requests for the app's own URI scheme. register_page_scheme hooks serve into a web
 * context with the page server as its user data, and serve asks that server for each requested
 * URI. A page that cannot be served finishes the request with a not-found error; otherwise its
 * body, content type and headers become a status 200 response.
 */
#include "shell/gtk/page_scheme.hpp"

#include <memory>
#include <string>
#include <vector>

#include "shell/gtk/gobject_ptr.hpp"

namespace hexbuster::shell::gtk {
namespace {

void serve(WebKitURISchemeRequest* request, gpointer data) {
    const auto& server = *static_cast<const pages::PageServer*>(data);
    auto page = server.serve(webkit_uri_scheme_request_get_uri(request));
    if (!page) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, page.error().c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    pages::ServedPage served = std::move(page).value();
    const std::string_view content_type = served.content_type;
    // The body moves to the heap so that the bytes object can own it without a copy. The lambda
    // deletes the vector when the last reference goes, which can be after this function has
    // returned.
    auto* body = new std::vector<unsigned char>(std::move(served.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(),
        [](gpointer owner) { delete static_cast<std::vector<unsigned char>*>(owner); }, body);
    const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
    // The stream holds its own reference by now.
    g_bytes_unref(bytes);

    const GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    // Both are needed: the response's own type decides how a document is shown (without it
    // "/home" would be offered as a download), the header is what fetch and wasm streaming read.
    const std::string type(content_type);
    webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : served.headers) {
        soup_message_headers_append(headers, std::string(name).c_str(), std::string(value).c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, const pages::PageServer& server) {
    const std::string& origin = server.origin();
    const std::string scheme = origin.substr(0, origin.find(':'));
    // The context keeps a bare pointer and gets no destroy callback, so the server must outlive
    // every request. The const_cast only satisfies gpointer; serve casts back to const.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), &serve,
                                           const_cast<pages::PageServer*>(&server), nullptr);
}

}  // namespace hexbuster::shell::gtk
