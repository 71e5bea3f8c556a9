// The whole runtime layer in one include.
#pragma once

#include "runtime/array.h"
#include "runtime/base64.h"
#include "runtime/char.h"
#include "runtime/clock.h"
#include "runtime/delegate.h"
#include "runtime/error_log.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"
#include "runtime/number.h"
#include "runtime/object.h"
#include "runtime/regex.h"
#include "runtime/registry.h"
#include "runtime/string.h"
#include "runtime/string_builder.h"
