#pragma once

#include <QStringView>

namespace tavlin {

// XMEML: whether the name the editor gave a sound clip item says it is music under the voices, as
// a role says it in FCPXML: a word of it that starts with "music" or "музык", or the word "bed" or
// one that starts with "подложк" ("Music bed", "Bed", "Музыка фон, Утро"). XMEML names no roles.
bool xmemlClipNamesMusic(QStringView name);

} // namespace tavlin
