#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace tavlin {

// The outline icons of the main window, in declaration order. The raw value is the case name.
enum class TavlinWebsiteIconRole {
    home,
    settings,
    help,
    sun,
    moon,
    globe,
    logOut,
    layers,
    heart,
    cake,
    film,
    briefcase,
    partyPopper,
    video,
    folder,
    star,
    archive,
    folderPlus,
    moreVertical,
    search,
    arrowUpDown,
    layoutGrid,
    list,
    plus,
    chevronRight,
    arrowLeft,
    pencil,
    check,
    x,
    trash2,
    folderOpen,
    fileText,
    wand2,
    download,
    fileAudio,
    alertTriangle,
    checkCircle2,
    loader2,
    clock,
    archiveRestore,
    upload,
    sparkles,
    arrowRight,
    inbox,
    user,
    shield,
    creditCard,
    bell,
    save,
    mail,
    keyRound,
    xCircle,
    unlink,
    gift,
    messageCircle,
    play,
    fileCode,
    rocket,
    chevronDown,
    chevronUp,
};

inline constexpr std::size_t tavlinWebsiteIconRoleCount = 60;

// Every role in declaration order.
const std::array<TavlinWebsiteIconRole, tavlinWebsiteIconRoleCount> &allWebsiteIconRoles();

QString rawValue(TavlinWebsiteIconRole role);
// Only an exact, case-sensitive match of a raw value gives a role.
std::optional<TavlinWebsiteIconRole> websiteIconRoleFromRawValue(QStringView text);
// The raw value with its first character in upper case; `help` is "HelpCircle".
QString accessibilityName(TavlinWebsiteIconRole role);

inline size_t qHash(TavlinWebsiteIconRole role, size_t seed = 0)
{
    return qHash(rawValue(role), seed);
}

// How an icon is drawn: `fillCurrent` also fills the star in the stroke colour.
enum class TavlinWebsiteIconRendering { outline, fillCurrent };

QString rawValue(TavlinWebsiteIconRendering rendering);
std::optional<TavlinWebsiteIconRendering> websiteIconRenderingFromRawValue(QStringView text);

} // namespace tavlin
