#pragma once

#include <QString>
#include <QUrl>

#include <array>
#include <optional>

namespace tavlin {

// The website pages the sign-in screen hands the user off to.
enum class TavlinAuthWebsiteHandoff { forgotPassword, createAccount };

inline constexpr std::array<TavlinAuthWebsiteHandoff, 2> allAuthWebsiteHandoffs{
    TavlinAuthWebsiteHandoff::forgotPassword, TavlinAuthWebsiteHandoff::createAccount};

// The page on the build's website; none when the address does not parse.
std::optional<QUrl> url(TavlinAuthWebsiteHandoff page);
// The same on a given website base ("https://host", no trailing slash).
std::optional<QUrl> url(TavlinAuthWebsiteHandoff page, const QString &websiteBaseURL);

} // namespace tavlin
