/*
 * Pairs every upload language listed here with its title from the given catalog. The list is built
 * anew on each call, so titles from another catalog appear only in a list requested with that
 * catalog.
 */
#include "ui/files/AudioUploadLanguageOption.h"

namespace tavlin {

QList<AudioUploadLanguageOption> uploadLanguageOptions(const TavlinMaterialsCatalog &strings)
{
    using Language = AudioUploadLanguage;
    return {
        {Language::multi, strings.languageMulti}, {Language::ru, strings.languageRussian},
        {Language::en, strings.languageEnglish},  {Language::es, strings.languageSpanish},
        {Language::fr, strings.languageFrench},   {Language::de, strings.languageGerman},
        {Language::it, strings.languageItalian},  {Language::pt, strings.languagePortuguese},
        {Language::ja, strings.languageJapanese}, {Language::ko, strings.languageKorean},
        {Language::zh, strings.languageChinese},
    };
}

} // namespace tavlin
