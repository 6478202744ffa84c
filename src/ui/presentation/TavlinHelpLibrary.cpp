/*
 * Reads the help library of a language from a JSON file and turns its questions into FAQ records
 * for the help screen. Asking for a language's FAQ list loads that language's library first, and
 * both results are then held in function-local statics. A failed load ends as an empty optional,
 * which the FAQ lists turn into an empty list.
 */
#include "ui/presentation/TavlinHelpLibrary.h"

#include "engine/BundledToolchainResolver.h"

#include <QFile>
#include <QFileInfo>

namespace tavlin {

using namespace Qt::StringLiterals;

std::optional<TavlinHelpLibrary> loadHelpLibrary(const QString &localeCode, const QString &resourcesFolder)
{
    const QString name = u"help-library-"_s + localeCode + u".json"_s;
    QString path = resourcesFolder + u"/Help/"_s + name;
    // Only a missing file leads to the second location. A file in "Help" that cannot be read or
    // decoded ends the load with no result, even if a good copy lies beside the folder.
    if (!QFileInfo(path).isFile()) {
        path = resourcesFolder + u'/' + name;
        if (!QFileInfo(path).isFile())
            return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own and may return just part of the data, so the
    // error state is checked before decoding.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    coding::Result<TavlinHelpLibrary> library = coding::decodeJSON<TavlinHelpLibrary>(bytes);
    if (!library)
        return std::nullopt;
    return std::move(*library);
}

const std::optional<TavlinHelpLibrary> &englishHelpLibrary()
{
    static const std::optional<TavlinHelpLibrary> library =
        loadHelpLibrary(u"en"_s, BundledToolchainResolver::applicationResourcesPath());
    return library;
}

const std::optional<TavlinHelpLibrary> &russianHelpLibrary()
{
    static const std::optional<TavlinHelpLibrary> library =
        loadHelpLibrary(u"ru"_s, BundledToolchainResolver::applicationResourcesPath());
    return library;
}

TavlinHelpCategory libraryHelpCategory(const QString &raw)
{
    // Several raw spellings share one category. The match is exact and case-sensitive, so
    // "Billing" reads as general.
    if (raw == u"material" || raw == u"uploading")
        return TavlinHelpCategory::uploading;
    if (raw == u"transcript" || raw == u"transcription")
        return TavlinHelpCategory::transcription;
    if (raw == u"story" || raw == u"story-script")
        return TavlinHelpCategory::storyScript;
    if (raw == u"export")
        return TavlinHelpCategory::export_;
    if (raw == u"billing")
        return TavlinHelpCategory::billing;
    return TavlinHelpCategory::general;
}

TavlinHelpFAQ makeLibraryFAQ(const TavlinHelpLibrary::FAQ &item, qsizetype index)
{
    // The id is the zero-based position in the library, so the third question gets "guide-faq-2".
    // Reordering the questions changes their ids.
    return {.id = u"guide-faq-"_s + QString::number(index),
            .category = libraryHelpCategory(item.category),
            .question = item.q,
            .answer = item.a};
}

QList<TavlinHelpFAQ> makeLibraryFAQs(const TavlinHelpLibrary &library)
{
    QList<TavlinHelpFAQ> faqs;
    faqs.reserve(library.faqItems.size());
    for (qsizetype index = 0; index < library.faqItems.size(); ++index)
        faqs.append(makeLibraryFAQ(library.faqItems[index], index));
    return faqs;
}

namespace {

QList<TavlinHelpFAQ> faqsOf(const std::optional<TavlinHelpLibrary> &library)
{
    return library ? makeLibraryFAQs(*library) : QList<TavlinHelpFAQ>{};
}

} // namespace

const QList<TavlinHelpFAQ> &englishLibraryFAQs()
{
    static const QList<TavlinHelpFAQ> faqs = faqsOf(englishHelpLibrary());
    return faqs;
}

const QList<TavlinHelpFAQ> &russianLibraryFAQs()
{
    static const QList<TavlinHelpFAQ> faqs = faqsOf(russianHelpLibrary());
    return faqs;
}

} // namespace tavlin
