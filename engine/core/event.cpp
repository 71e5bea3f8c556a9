/*
 * Holds the current GUI event as a plain pointer, without owning it.
 */
#include "engine/core/event.h"

namespace engine {

namespace {
Event* g_current = nullptr;
}

Event* Event::Current() { return g_current; }
void Event::SetCurrent(Event* e) { g_current = e; }

}  // namespace engine
