#include "native/desktop/web_view_page.h"

#include <algorithm>

#include "engine/core/log_file.h"
#include "engine/core/url_opener.h"
#include "native/desktop/desktop_texts.h"
#include "native/desktop/web_view.h"
#include "runtime/string.h"

#if VMF_HAVE_WEBKIT
// After the project's headers: X11's macros (None, Bool) would clash with their names.
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>
#endif

namespace native::desktop::page {

namespace {

[[maybe_unused]] void Log(const std::string& line) { engine::LogFile::Write(std::string(texts::kLogPrefix) + line); }

}  // namespace

#if VMF_HAVE_WEBKIT

namespace {

struct Page {
  GtkWidget* plug = nullptr;
  WebKitWebView* web = nullptr;
  GtkWidget* button = nullptr;
  engine::WindowPlace view, closeButton;
  bool hidden = false;
};

Page g_page;
bool g_gtkTried = false, g_gtkUp = false;

// The page's own navigations and link activations pass the web view's policy.
gboolean Decide(WebKitWebView* web, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string url = uri ? uri : "";
  const bool link = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  // A navigation action stays in the frame it starts in, the main frame for every page shown here
  // (WebKitGTK names no other); a new-window action has no target frame.
  const bool inFrame = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION;
  switch (NavigationPolicy(url, link, inFrame, inFrame)) {
    case Navigation::kAllow:
      webkit_policy_decision_use(decision);
      return TRUE;
    case Navigation::kOpenOutside:
      webkit_policy_decision_ignore(decision);
      if (engine::UrlOpener::Open(rt::String::FromUtf8(url))) Log(texts::kWebViewOutside + url);
      return TRUE;
    case Navigation::kLoadInView:
      webkit_policy_decision_ignore(decision);
      webkit_web_view_load_uri(web, url.c_str());
      return TRUE;
  }
  return FALSE;
}

void LoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer) {
  const char* uri = webkit_web_view_get_uri(web);
  if (event == WEBKIT_LOAD_FINISHED && uri && std::string(uri) != "about:blank")
    Log(texts::kWebViewShown + std::string(uri));
}

void Clicked(GtkButton*, gpointer) { WebViewCloseTapped(); }

GtkWidget* CloseImage(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
  // Closed either way (a loader must be); the picture only when every byte decoded.
  const bool decoded = gdk_pixbuf_loader_close(loader, nullptr) && written;
  GdkPixbuf* pixbuf = decoded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  GtkWidget* image = pixbuf ? gtk_image_new_from_pixbuf(pixbuf) : nullptr;
  g_object_unref(loader);
  return image;
}

// A plug is mapped by its embedder, as the game's window knows nothing of embedding: the page maps
// its own window.
void Show() {
  gtk_widget_show_all(g_page.plug);
  if (GdkWindow* window = gtk_widget_get_window(g_page.plug)) gdk_window_show(window);
}

// Window pixels to GTK's units (more than one pixel each at a GDK_SCALE above 1).
void ApplyPlace() {
  if (!g_page.plug) return;
  const int s = std::max(gtk_widget_get_scale_factor(g_page.plug), 1);
  auto units = [s](int32_t pixels) { return pixels / s; };
  const engine::WindowPlace& v = g_page.view;
  const engine::WindowPlace& b = g_page.closeButton;
  gtk_widget_set_size_request(g_page.button, std::max(units(b.w), 1), std::max(units(b.h), 1));
  gtk_widget_set_margin_top(g_page.button, std::max(units(b.y), 0));
  gtk_widget_set_margin_end(g_page.button, std::max(units(v.w - b.x - b.w), 0));
  const int w = std::max(units(v.w), 1), h = std::max(units(v.h), 1);
  gtk_window_resize(GTK_WINDOW(g_page.plug), w, h);
  if (GdkWindow* window = gtk_widget_get_window(g_page.plug))
    gdk_window_move_resize(window, units(v.x), units(v.y), w, h);
}

}  // namespace

std::string Unavailable(uint64_t x11Window) {
  if (x11Window == 0) return "no window to show pages in";
  if (!g_gtkTried) {
    g_gtkTried = true;
    // The page is a child of an X11 window: GTK must speak X11 whatever else the desktop offers.
    gdk_set_allowed_backends("x11");
    g_gtkUp = gtk_init_check(nullptr, nullptr);
  }
  return g_gtkUp ? std::string() : "GTK cannot reach the display";
}

void Open(uint64_t x11Window, const std::vector<uint8_t>& closeImage) {
  Close();
  g_page = Page();
  g_page.plug = gtk_plug_new(static_cast<Window>(x11Window));
  GtkWidget* overlay = gtk_overlay_new();
  g_page.web = WEBKIT_WEB_VIEW(webkit_web_view_new());
  const GdkRGBA white{1, 1, 1, 1};
  webkit_web_view_set_background_color(g_page.web, &white);
  g_signal_connect(g_page.web, "decide-policy", G_CALLBACK(Decide), nullptr);
  g_signal_connect(g_page.web, "load-changed", G_CALLBACK(LoadChanged), nullptr);
  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(g_page.web));
  g_page.button = gtk_button_new();
  gtk_button_set_relief(GTK_BUTTON(g_page.button), GTK_RELIEF_NONE);
  if (GtkWidget* image = CloseImage(closeImage)) gtk_container_add(GTK_CONTAINER(g_page.button), image);
  gtk_widget_set_halign(g_page.button, GTK_ALIGN_END);
  gtk_widget_set_valign(g_page.button, GTK_ALIGN_START);
  g_signal_connect(g_page.button, "clicked", G_CALLBACK(Clicked), nullptr);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), g_page.button);
  gtk_container_add(GTK_CONTAINER(g_page.plug), overlay);
  Show();
}

bool IsOpen() { return g_page.plug != nullptr; }

void Place(engine::WindowPlace view, engine::WindowPlace closeButton) {
  if (view == g_page.view && closeButton == g_page.closeButton) return;
  g_page.view = view;
  g_page.closeButton = closeButton;
  ApplyPlace();
  Log(texts::kWebViewPlaced + std::to_string(view.x) + " " + std::to_string(view.y) + ", " + std::to_string(view.w) +
      " x " + std::to_string(view.h));
}

void Load(const std::string& url) {
  if (!g_page.web) return;
  if (!g_uri_is_valid(url.c_str(), G_URI_FLAGS_NONE, nullptr)) {
    Log(texts::kWebViewBadAddress + url);
    return;
  }
  webkit_web_view_load_uri(g_page.web, url.c_str());
}

void SetHidden(bool hidden) {
  if (!g_page.plug || hidden == g_page.hidden) return;
  g_page.hidden = hidden;
  if (hidden) {
    gtk_widget_hide(g_page.plug);
  } else {
    Show();
    ApplyPlace();
  }
}

void Close() {
  if (!g_page.plug) return;
  GtkWidget* plug = g_page.plug;
  g_page = Page();
  gtk_widget_destroy(plug);
}

void Pump() {
  if (!g_gtkUp) return;
  // Bounded: a page that keeps posting work cannot hold the frame.
  for (int i = 0; i < 200 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

#else  // no WebKitGTK in this build

std::string Unavailable(uint64_t) { return "this build has no web engine"; }
void Open(uint64_t, const std::vector<uint8_t>&) {}
bool IsOpen() { return false; }
void Place(engine::WindowPlace, engine::WindowPlace) {}
void Load(const std::string&) {}
void SetHidden(bool) {}
void Close() {}
void Pump() {}

#endif

}  // namespace native::desktop::page
