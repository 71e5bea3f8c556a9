// The one server of a run: a run given a server (vmf_game --server) moves every address of the
// built-in table onto it, so it reaches no other host.
#pragma once

#include "runtime/string.h"

namespace vmf::server_url_choice {

// The host every built-in address names.
inline constexpr const char* kDevelopmentHost = "http://127.0.0.1:8080";

// Puts every address of ServerUrlTexts::Development() on the given server (its address without a
// trailing '/'): the online and web bases become the server's root, the others keep their paths
// behind it. Called before anything asks for an address.
void UseServer(const rt::String& server);
// The built-in table again (tests).
void ResetForTests();

}  // namespace vmf::server_url_choice
