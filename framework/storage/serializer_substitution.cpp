#include "framework/storage/serializer.h"

namespace vmf {

// The stored-text table is not loaded yet: every text stays as it is.
rt::String Serializer::SubstituteText(const rt::String& text) { return text; }

}  // namespace vmf
