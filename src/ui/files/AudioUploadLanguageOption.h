#pragma once

#include "model/AudioUploadLanguage.h"
#include "ui/presentation/TavlinMaterialsCatalog.h"

#include <QList>
#include <QString>

namespace tavlin {

struct AudioUploadLanguageOption
{
    AudioUploadLanguage language = AudioUploadLanguage::multi;
    QString title;

    bool operator==(const AudioUploadLanguageOption &) const = default;
};

// The eleven upload languages in their fixed order, titled from the catalog.
QList<AudioUploadLanguageOption> uploadLanguageOptions(const TavlinMaterialsCatalog &strings);

} // namespace tavlin
