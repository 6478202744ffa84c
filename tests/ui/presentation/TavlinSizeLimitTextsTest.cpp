/*
 * Pins the exact wording that a user reads in English and Russian when an input exceeds a limit.
 * The limits come from the constants of the media code while the expected texts spell the figures
 * out, so changing a constant's figure fails these tests until the texts are changed as well. Byte
 * limits read as whole megabytes and the markup bounds read as plain counts. The rounding from
 * bytes to megabytes has rows of its own.
 */
#include "ui/presentation/TavlinSizeLimitTexts.h"
#include "ui/presentation/TavlinTimelineRefusalTexts.h"

#include "media/AudioUploadCoordinator.h"
#include "media/TimelineMarkupScreen.h"
#include "media/TimelineSourceReading.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace tavlin_size_limit_texts_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

using UiLocale = TavlinPresentationLocale;

class TavlinSizeLimitTextsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every limit that refuses something the user chose, as the user reads it in each language.
    void namesEachLimitInMegabytes_data()
    {
        QTest::addColumn<SizeLimitedInput>("input");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<UiLocale>("locale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        QTest::newRow("timeline file, English")
            << SizeLimitedInput::timeline << largestTimelineFileSize << UiLocale::en
            << u"Timeline too large"_s
            << u"This timeline is larger than 64 MB, the most Tavlin can read. Export a shorter timeline and "
               u"choose it again."_s;
        QTest::newRow("timeline file, Russian")
            << SizeLimitedInput::timeline << largestTimelineFileSize << UiLocale::ru
            << u"Таймлайн слишком большой"_s
            << u"Этот таймлайн больше 64 МБ, а Tavlin читает таймлайны до 64 МБ. Экспортируйте таймлайн "
               u"покороче и выберите его снова."_s;
        // The audio limit belongs to the upload coordinator and is separate from the timeline's,
        // so the two inputs name different figures, 192 and 64.
        QTest::newRow("prepared audio, English")
            << SizeLimitedInput::audio << AudioUploadCoordinator::maximumFileSize << UiLocale::en
            << u"Audio too large"_s
            << u"The prepared audio is larger than 192 MB, the most Tavlin can upload. Choose a shorter "
               u"timeline."_s;
        QTest::newRow("prepared audio, Russian")
            << SizeLimitedInput::audio << AudioUploadCoordinator::maximumFileSize << UiLocale::ru
            << u"Звук слишком большой"_s
            << u"Подготовленный звук больше 192 МБ, а Tavlin загружает звук до 192 МБ. Выберите таймлайн "
               u"покороче."_s;
    }

    // The bounds of reading a timeline in all: attributes and elements, each by its count.
    void namesTheBoundsOfAWholeTimeline_data()
    {
        QTest::addColumn<TimelineMarkupBound>("bound");
        QTest::addColumn<qint64>("limit");
        // Both languages sit in one row here, unlike the size limits, which have a row per locale.
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        // The count is written out in full, without digit grouping, in both languages.
        QTest::newRow("attributes")
            << TimelineMarkupBound::attributesInDocument << largestAttributeCountInDocument
            << u"This timeline has more than 4194304 attributes in all, more than Tavlin "
               u"reads. Export a shorter timeline and choose it again."_s
            << u"В этом таймлайне больше 4194304 атрибутов, а Tavlin читает не больше. "
               u"Экспортируйте таймлайн покороче и выберите его снова."_s;
        QTest::newRow("elements") << TimelineMarkupBound::elementsInDocument << largestElementCountInDocument
                                  << u"This timeline has more than 1048576 elements in all, more than Tavlin "
                                     u"reads. Export a shorter timeline and choose it again."_s
                                  << u"В этом таймлайне больше 1048576 элементов, а Tavlin читает не больше. "
                                     u"Экспортируйте таймлайн покороче и выберите его снова."_s;
    }

    void namesTheBoundsOfAWholeTimeline()
    {
        QFETCH(TimelineMarkupBound, bound);
        QFETCH(qint64, limit);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // The message is built from the kind of bound and its limit; the count actually met in a
        // document is not passed in. A failed QCOMPARE leaves the function, so a wrong English
        // text hides the result for the Russian one.
        QCOMPARE(timelineMarkupLimitMessage({bound, limit}, UiLocale::en), english);
        QCOMPARE(timelineMarkupLimitMessage({bound, limit}, UiLocale::ru), russian);
    }

    void namesEachLimitInMegabytes()
    {
        QFETCH(SizeLimitedInput, input);
        QFETCH(qint64, limit);
        QFETCH(UiLocale, locale);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // The title depends on the input and the locale alone, so the limit is passed just to the
        // message.
        QCOMPARE(sizeLimitTitle(input, locale), title);
        QCOMPARE(sizeLimitMessage(input, SizeLimitExceeded{limit}, locale), message);
    }

    void roundsUpToWholeMegabytes_data()
    {
        // QTest expects the type streamed into a row to match its column, so the plain literals
        // below are wrapped in qint64().
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("megabytes");
        QTest::newRow("none") << qint64(0) << qint64(0);
        QTest::newRow("one byte") << qint64(1) << qint64(1);
        QTest::newRow("exactly one") << qint64(1'048'576) << qint64(1);
        // Rounding goes up, as in a ceiling division: 1,048,577 / 1,048,576 is just over 1 and
        // gives 2, while the exact multiple in the row before stays at 1.
        QTest::newRow("a byte more") << qint64(1'048'577) << qint64(2);
        // A megabyte here is 1,048,576 bytes: 64 * 1,048,576 = 67,108,864.
        QTest::newRow("64 MiB") << qint64(67'108'864) << qint64(64);
        // The product is 5,242,880,000, above the 4,294,967,296 values that 32 bits can hold. The
        // first factor is made a qint64 so that the multiplication itself runs in 64 bits.
        QTest::newRow("above 32 bits") << qint64(5'000) * 1'048'576 << qint64(5'000);
    }

    void roundsUpToWholeMegabytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(qint64, megabytes);
        QCOMPARE(sizeLimitMegabytes(bytes), megabytes);
    }
};

TAVLIN_TEST(TavlinSizeLimitTextsTest)

} // namespace tavlin_size_limit_texts_test

#include "TavlinSizeLimitTextsTest.moc"
