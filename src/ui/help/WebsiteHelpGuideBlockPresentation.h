#pragma once

#include "ui/presentation/TavlinHelpGuide.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// What the view of one guide block draws: its kind ("image", "paragraph", "bullets", "steps", "table",
// "aside") and the texts of that kind, already laid out as the view shows them.
struct WebsiteHelpGuideBlockPresentation
{
    Q_GADGET
    QML_VALUE_TYPE(websiteHelpGuideBlock)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QStringList items MEMBER items CONSTANT)
    Q_PROPERTY(QStringList stepNumbers MEMBER stepNumbers CONSTANT)
    Q_PROPERTY(QStringList headers MEMBER headers CONSTANT)
    Q_PROPERTY(QVariantList rows READ rowList CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString body MEMBER body CONSTANT)
    Q_PROPERTY(QString assetName MEMBER assetName CONSTANT)
    Q_PROPERTY(QString alt MEMBER alt CONSTANT)
    Q_PROPERTY(QString caption MEMBER caption CONSTANT)
    Q_PROPERTY(QUrl imageSource MEMBER imageSource CONSTANT)
    Q_PROPERTY(bool hasImage READ hasImage CONSTANT)
    Q_PROPERTY(QString illustrationIdentifier READ illustrationIdentifier CONSTANT)

public:
    QString kind;
    QString text;            // paragraph
    QStringList items;       // bullets, steps
    QStringList stepNumbers; // steps: "01", "02", ... "100"
    QStringList headers;     // table
    QList<QStringList> rows; // table
    QString title;           // aside
    QString body;            // aside
    QString assetName;       // image
    QString alt;             // image
    QString caption;         // image
    QUrl imageSource;        // image; empty when the application has no image of that name

    bool operator==(const WebsiteHelpGuideBlockPresentation &) const = default;

    QVariantList rowList() const;
    bool hasImage() const { return !imageSource.isEmpty(); }
    QString illustrationIdentifier() const { return QStringLiteral("help-illustration-") + assetName; }
};

// The step number of a 1-based position: two digits at least.
QString guideStepNumber(int position);

// The application's image named exactly `assetName` in `imagesFolder` ("<name>.png", ".jpg", ".jpeg" or
// ".svg", or the name itself when it carries its extension); empty when there is none. Names that would
// leave the folder find nothing.
QUrl guideIllustrationSource(const QString &assetName, const QString &imagesFolder);

// The folder of the help screen's images among the application's resources.
QString guideIllustrationFolder();

WebsiteHelpGuideBlockPresentation presentGuideBlock(const TavlinHelpGuideBlock &block,
                                                    const QString &imagesFolder = guideIllustrationFolder());

} // namespace tavlin
