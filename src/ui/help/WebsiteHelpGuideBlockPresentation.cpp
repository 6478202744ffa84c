/*
 * Flattens one help guide block into the fields a view reads. presentGuideBlock visits the block's
 * variant, names its kind and fills the fields of that kind, leaving the others at their defaults.
 * An image block also triggers a lookup on disk, and a steps block gets its numbers derived from
 * the item count.
 */
#include "ui/help/WebsiteHelpGuideBlockPresentation.h"

#include "engine/BundledToolchainResolver.h"

#include <QFileInfo>

namespace tavlin {

using namespace Qt::StringLiterals;

QVariantList WebsiteHelpGuideBlockPresentation::rowList() const
{
    QVariantList result;
    result.reserve(rows.size());
    // The explicit QVariant keeps a row as one nested entry, so a table of 3 rows and 2 columns
    // gives 3 entries of 2 cells.
    for (const QStringList &row : rows)
        result.append(QVariant(row));
    return result;
}

QString guideStepNumber(int position)
{
    return QString::number(position).rightJustified(2, u'0');
}

QUrl guideIllustrationSource(const QString &assetName, const QString &imagesFolder)
{
    // An empty folder would turn the path into "/name" at the file system root. The leading dot
    // rule also covers "..", and the separator rules keep the name to a single path component.
    if (assetName.isEmpty() || imagesFolder.isEmpty() || assetName.contains(u'/') ||
        assetName.contains(u'\\') || assetName.startsWith(u'.') || assetName.contains(QChar(0)))
        return {};
    // The bare name is tried first, then the suffixes in this order: with both setup.png and
    // setup.svg present, "setup" gives the PNG.
    for (const QString &suffix : {QString(), u".png"_s, u".jpg"_s, u".jpeg"_s, u".svg"_s}) {
        const QFileInfo info(imagesFolder + u'/' + assetName + suffix);
        if (info.isFile())
            return QUrl::fromLocalFile(info.absoluteFilePath());
    }
    return {};
}

QString guideIllustrationFolder()
{
    return BundledToolchainResolver::applicationResourcesPath() + u"/Help/Images"_s;
}

WebsiteHelpGuideBlockPresentation presentGuideBlock(const TavlinHelpGuideBlock &block,
                                                    const QString &imagesFolder)
{
    WebsiteHelpGuideBlockPresentation result;
    std::visit(
        [&](const auto &value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, TavlinHelpGuideImage>) {
                result.kind = u"image"_s;
                result.assetName = value.assetName;
                result.alt = value.alt;
                result.caption = value.caption;
                result.imageSource = guideIllustrationSource(value.assetName, imagesFolder);
            } else if constexpr (std::is_same_v<T, TavlinHelpGuideParagraph>) {
                result.kind = u"paragraph"_s;
                result.text = value.text;
            } else if constexpr (std::is_same_v<T, TavlinHelpGuideBullets>) {
                result.kind = u"bullets"_s;
                result.items = value.items;
            } else if constexpr (std::is_same_v<T, TavlinHelpGuideSteps>) {
                result.kind = u"steps"_s;
                result.items = value.items;
                for (int position = 1; position <= int(value.items.size()); ++position)
                    result.stepNumbers.append(guideStepNumber(position));
            } else if constexpr (std::is_same_v<T, TavlinHelpGuideTable>) {
                result.kind = u"table"_s;
                result.headers = value.headers;
                result.rows = value.rows;
            } else {
                // Takes whatever alternative is left, so a new block type without title and body
                // stops compiling here.
                result.kind = u"aside"_s;
                result.title = value.title;
                result.body = value.body;
            }
        },
        block);
    return result;
}

} // namespace tavlin
