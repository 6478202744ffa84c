/*
 * Turns an encoded report into a mailto link and passes it to an opener; no message is sent from
 * here. sendReportByMail checks size and encoding before problemReportMailURL builds the link, so
 * a rejected report never reaches the opener.
 */
#include "ui/settings/DesktopProblemReportMail.h"

#include "content/DesktopProblemReport.h"
#include "ui/settings/DesktopSupportContacts.h"

#include <QDesktopServices>
#include <QStringDecoder>

namespace tavlin {

std::optional<QUrl> problemReportMailURL(const QString &address, const QString &versionLine,
                                         const QString &reportText)
{
    const QString subject = QStringLiteral("Tavlin Desktop diagnostics ") + versionLine;
    // "@" stays literal in the address, while a value such as "a&b" becomes "a%26b" and cannot
    // begin another mail field.
    QByteArray link = "mailto:" + QUrl::toPercentEncoding(address, "@");
    link += "?subject=" + QUrl::toPercentEncoding(subject);
    link += "&body=" + QUrl::toPercentEncoding(reportText);
    const QUrl url = QUrl::fromEncoded(link, QUrl::StrictMode);
    // URL validity alone does not prove that there is a recipient, so an empty address has its own
    // test.
    if (!url.isValid() || address.isEmpty())
        return std::nullopt;
    return url;
}

bool sendReportByMail(const QByteArray &report, const QString &versionLine,
                      const std::function<bool(const QUrl &)> &openURL)
{
    if (report.size() > largestProblemReportBytes)
        return false;
    // Stateless makes a sequence cut off at the end an error instead of waiting for more bytes,
    // and ConvertInitialBom keeps a leading byte order mark in the text.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(report);
    if (decoder.hasError())
        return false;
    const std::optional<QUrl> link = problemReportMailURL(supportEmailAddress, versionLine, text);
    if (!link)
        return false;
    return openURL ? openURL(*link) : QDesktopServices::openUrl(*link);
}

} // namespace tavlin
