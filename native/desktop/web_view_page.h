// The page of the desktop's web view: a WebKitGTK view with the close button in its top right
// corner, embedded as a child window of the game's X11 window (a GtkPlug whose parent is that
// window), so it moves with the window without being told. GTK runs on the main thread: its
// events are dispatched by Pump, which the web view runs in the host's frame step. Built without
// WebKitGTK (VMF_WEB_VIEW off), no page can be shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/host_window.h"

namespace native::desktop::page {

// Why no page can be shown over the window (empty when one can); starts GTK on first use.
std::string Unavailable(uint64_t x11Window);
// Makes the page inside the window (an earlier page goes first); the close image's bytes may be
// empty or undecodable: the button then shows none.
void Open(uint64_t x11Window, const std::vector<uint8_t>& closeImage);
bool IsOpen();
// Window pixels; the button's rectangle is relative to the page's.
void Place(engine::WindowPlace view, engine::WindowPlace closeButton);
void Load(const std::string& url);
void SetHidden(bool hidden);
// Removes the page's widgets (its window leaves the game's).
void Close();
// GTK's pending events, a bounded number.
void Pump();

}  // namespace native::desktop::page
