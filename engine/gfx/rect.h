// The engine rectangle (position of the lower-left corner and size) lives with the core's value types.
#pragma once

#include "engine/core/vector.h"
