#pragma once

namespace tavlin {

// The language the user chose for the interface (not the system's).
enum class Locale { english, russian };

} // namespace tavlin
