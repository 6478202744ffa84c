#include "content/AudioSpeakerNames.h"
#include "support/NamedSpeakers.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace audio_speaker_names_test {

using namespace tavlin;
using namespace Qt::StringLiterals;

namespace {

// The voices of a file: the host named, the guest named with spaces around her name, the third
// voice not named, a fourth named like the third's label, a fifth with a name blank.
AudioSpeakerNames interviewNames()
{
    return test::namedSpeakers({{u"SPEAKER_00"_s, u"Ведущая"_s},
                                {u"SPEAKER_01"_s, u"  Гость\n"_s},
                                {u"SPEAKER_02"_s, std::nullopt},
                                {u"SPEAKER_03"_s, u"SPEAKER_02"_s},
                                {u"SPEAKER_04"_s, u"Андрей"_s},
                                {u"SPEAKER_05"_s, u" "_s}});
}

} // namespace

class AudioSpeakerNamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A record may carry a voice by the transcription's label or by the name it was given since;
    // either way it is named by that name and coloured by that voice.
    void aLabelStandsForItsVoice_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("voice");
        QTest::newRow("the transcription's label") << u"SPEAKER_00"_s << u"Ведущая"_s << u"SPEAKER_00"_s;
        QTest::newRow("the name it was given") << u"Ведущая"_s << u"Ведущая"_s << u"SPEAKER_00"_s;
        QTest::newRow("a label with spaces") << u" SPEAKER_01 "_s << u"Гость"_s << u"SPEAKER_01"_s;
        QTest::newRow("a name written decomposed")
            << u"Андре\u0438\u0306"_s << u"Андрей"_s << u"SPEAKER_04"_s;
        QTest::newRow("a voice without a name") << u"SPEAKER_02"_s << u"SPEAKER_02"_s << u"SPEAKER_02"_s;
        QTest::newRow("a blank name") << u"SPEAKER_05"_s << u"SPEAKER_05"_s << u"SPEAKER_05"_s;
        QTest::newRow("a name like another voice's label")
            << u"SPEAKER_03"_s << u"SPEAKER_02"_s << u"SPEAKER_03"_s;
        QTest::newRow("no voice of the file") << u"Anna"_s << u"Anna"_s << u"Anna"_s;
        QTest::newRow("letter case counts") << u"ведущая"_s << u"ведущая"_s << u"ведущая"_s;
    }

    void aLabelStandsForItsVoice()
    {
        QFETCH(QString, label);
        QFETCH(QString, name);
        QFETCH(QString, voice);
        const AudioSpeakerNames names = interviewNames();
        QCOMPARE(names.name(label), name);
        QCOMPARE(names.voice(label), voice);
        QCOMPARE(names.name(std::optional(label)), std::optional(name));
    }

    void withoutIdentitiesEveryLabelIsItsOwn()
    {
        const AudioSpeakerNames none;
        QVERIFY(none.isEmpty());
        QVERIFY(none.fileID().isNull());
        QCOMPARE(none.name(u" SPEAKER_00"_s), u" SPEAKER_00"_s);
        QCOMPARE(none.voice(u"Ведущая"_s), u"Ведущая"_s);
        QCOMPARE(none.name(std::optional<QString>()), std::optional<QString>());
        QCOMPARE(AudioSpeakerNames(AudioSpeakerIdentityEnvelope{}), none);
    }

    void namesCompareByEveryVoice()
    {
        const AudioSpeakerNames names = interviewNames();
        QCOMPARE(names.fileID(), test::namedSpeakers({}).fileID());
        QCOMPARE(names, interviewNames());
        QVERIFY(names != test::namedSpeakers({{u"SPEAKER_00"_s, u"Ведущая"_s}}));
    }
};

TAVLIN_TEST(AudioSpeakerNamesTest)

} // namespace audio_speaker_names_test

#include "AudioSpeakerNamesTest.moc"
