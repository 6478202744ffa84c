#pragma once

namespace tavlin {

// The language the speech analysis of an uploaded mix assumes; `multi` detects it.
enum class AudioUploadLanguage { multi, ru, en, es, fr, de, it, pt, ja, ko, zh };

} // namespace tavlin
