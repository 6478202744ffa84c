/*
 * Plays short scripts of hover and focus events into a store that remembers one beat per source,
 * and checks which beat it publishes as the highlight. Published records the name behind each
 * change signal, so the sequence of highlights is tested as well as the final one. Further tests
 * prune the sources against a model, and run followArcDetailState, which moves the model store,
 * the interaction store and the selected beat along together. Beat ids are derived from single
 * letters, so a whole state can be written as a string such as "-AB-C".
 */
#include "content/AudioStoryArcInteractionStore.h"
#include "content/AudioStoryArcModelStore.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace audio_story_arc_hover_test {

using namespace tavlin;

namespace {

using Slot = AudioStoryArcInteractionStore::Slot;

// This id is both the owner recorded in the stories and the namespace from which the beat ids are
// derived.
const QUuid file = QUuid::fromString(u"cccccccc-0000-4000-8000-000000000001");
// No story here belongs to this id. It is passed as the expected file to provoke an identity
// mismatch.
const QUuid otherFile = QUuid::fromString(u"cccccccc-0000-4000-8000-000000000002");

// Beats are named by one letter in the tables.
QUuid beatID(QChar name)
{
    // A version 5 UUID is a hash of namespace and name, so a letter gives the same id in each call
    // and the tables can store letters alone.
    return QUuid::createUuidV5(file, QString(name));
}

// A UUID cannot be turned back into its name, so this hashes the candidate letters again and
// compares. "-" means no beat and "?" an id outside A to F, which keeps a stray id from looking
// like an empty slot. A test that needs a seventh letter has to extend the string below.
QString nameOf(const std::optional<QUuid> &id)
{
    if (!id)
        return u"-"_qs;
    for (QChar name : u"ABCDEF"_qs) {
        if (beatID(name) == *id)
            return QString(name);
    }
    return u"?"_qs;
}

// One call of setInteraction: the source, the beat by letter, and whether the interaction starts
// or ends.
struct Event
{
    Slot slot;
    QChar beat;
    bool isActive;
};
using Events = QList<Event>;

Event on(Slot slot, QChar beat)
{
    return {slot, beat, true};
}

Event off(Slot slot, QChar beat)
{
    return {slot, beat, false};
}

// Every highlight the store publishes, by beat name.
struct Published
{
    QStringList names;

    // Only changes after construction are recorded, so a test that first prepares some sources
    // creates this object afterwards.
    explicit Published(AudioStoryArcInteractionStore &store)
    {
        // The lambda keeps the address of this object, so it must not be copied or moved while
        // signals can still arrive. It reads the highlight back from the store, which means the
        // getter must already return the new value when the signal is emitted.
        QObject::connect(&store, &AudioStoryArcInteractionStore::highlightedBeatIDChanged, &store,
                         [this, &store] { names.append(nameOf(store.highlightedBeatID())); });
    }
};

// The position also sets the times: position 2 runs from second 2 to second 3. The role "context"
// does not make a beat a label candidate, so a test that wants one passes a narrative role such as
// "climax".
AudioStoryBeat beat(QChar name, qint64 position, std::optional<QString> narrativeRole = std::nullopt)
{
    AudioStoryBeat beat;
    beat.id = beatID(name);
    beat.position = position;
    beat.role = u"context"_qs;
    beat.narrativeRole = std::move(narrativeRole);
    beat.text = u"words"_qs;
    beat.startTime = double(position);
    beat.endTime = double(position) + 1;
    beat.score = 0.5;
    return beat;
}

// The story id is fixed and the title is a parameter, so a test can change the detail while the
// beats stay the same.
AudioStoryDetail story(QList<AudioStoryBeat> beats, QString title = u"Version 1"_qs)
{
    AudioStoryDetail detail;
    detail.id = QUuid::fromString(u"cccccccc-0000-4000-8000-0000000000aa");
    detail.fileID = file;
    detail.title = std::move(title);
    detail.mode = u"story"_qs;
    detail.totalDuration = 100;
    detail.beats = std::move(beats);
    return detail;
}

AudioStoryDetailState loaded(const AudioStoryDetail &detail)
{
    AudioStoryDetailState state;
    state.kind = AudioStoryDetailState::Kind::loaded;
    state.detail = detail;
    return state;
}

// Positions follow the order of the letters: "AC" puts A at 0 and C at 1. An empty string gives a
// story without beats.
AudioStoryArcModel readyModel(const QString &names)
{
    QList<AudioStoryBeat> beats;
    for (QChar name : names)
        beats.append(beat(name, beats.size()));
    return AudioStoryArcModel::build(story(beats), file);
}

} // namespace

// Qt Test runs each private slot as a test and calls a slot once per row when a partner with the
// suffix _data exists. Q_OBJECT stands in a .cpp file here, which is why the .moc file is included
// at the end.
class AudioStoryArcHoverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newStoreHoldsNothing()
    {
        AudioStoryArcInteractionStore store;
        for (Slot slot : {Slot::chartHover, Slot::chartFocus, Slot::rowHover, Slot::rowControlHover,
                          Slot::rowControlFocus})
            QCOMPARE(store.source(slot), std::nullopt);
        QCOMPARE(store.highlightedBeatID(), std::nullopt);
        QCOMPARE(store.highlightedBeatText(), QString());
    }

    void events_data()
    {
        QTest::addColumn<Events>("events");
        QTest::addColumn<QStringList>("published");

        QTest::newRow("row hover overrides chart focus until it ends")
            << Events{on(Slot::chartFocus, 'A'), on(Slot::rowHover, 'B'), off(Slot::rowHover, 'B')}
            << QStringList{"A", "B", "A"};
        // The slot already holds B when the exit of A arrives. An exit empties a slot only if it
        // names the beat held there, so B stays and nothing is published.
        QTest::newRow("exit of the previous marker arrives late")
            << Events{on(Slot::chartHover, 'A'), on(Slot::chartHover, 'B'), off(Slot::chartHover, 'A')}
            << QStringList{"A", "B"};
        // In this order the slot is empty for a moment, so "-" appears between the two beats.
        QTest::newRow("exit of the previous marker arrives first")
            << Events{on(Slot::chartHover, 'A'), off(Slot::chartHover, 'A'), on(Slot::chartHover, 'B')}
            << QStringList{"A", "-", "B"};
        QTest::newRow("chart hover comes before row focus")
            << Events{on(Slot::rowControlFocus, 'A'), on(Slot::chartHover, 'B')} << QStringList{"A", "B"};
        // The winning source changes twice but the highlighted beat is A throughout, so only the
        // first event is published.
        QTest::newRow("one of two sources on the same beat ends")
            << Events{on(Slot::chartFocus, 'A'), on(Slot::chartHover, 'A'), off(Slot::chartHover, 'A')}
            << QStringList{"A"};
        QTest::newRow("repeated activation publishes once")
            << Events{on(Slot::rowHover, 'A'), on(Slot::rowHover, 'A')} << QStringList{"A"};
        // The first exit names the wrong beat for its slot, the second the right beat in the wrong
        // slot. Neither may end the highlight.
        QTest::newRow("deactivation of a beat the slot does not hold")
            << Events{on(Slot::rowControlHover, 'A'), off(Slot::rowControlHover, 'B'),
                      off(Slot::rowHover, 'A')}
            << QStringList{"A"};
        QTest::newRow("deactivation on an empty store")
            << Events{off(Slot::chartFocus, 'A')} << QStringList{};
        // Sources start from the weakest to the strongest, so each takes over: chart focus, row
        // control focus, chart hover, row control hover, row hover. They end in reverse, and each
        // exit uncovers the next weaker beat until "-" is left.
        QTest::newRow("full precedence")
            << Events{on(Slot::chartFocus, 'E'),       on(Slot::rowControlFocus, 'D'),
                      on(Slot::chartHover, 'C'),       on(Slot::rowControlHover, 'B'),
                      on(Slot::rowHover, 'A'),         off(Slot::rowHover, 'A'),
                      off(Slot::rowControlHover, 'B'), off(Slot::chartHover, 'C'),
                      off(Slot::rowControlFocus, 'D'), off(Slot::chartFocus, 'E')}
            << QStringList{"E", "D", "C", "B", "A", "B", "C", "D", "E", "-"};
    }

    void events()
    {
        QFETCH(Events, events);
        QFETCH(QStringList, published);

        AudioStoryArcInteractionStore store;
        Published spy(store);
        for (const Event &event : events)
            store.setInteraction(event.slot, beatID(event.beat), event.isActive);
        QCOMPARE(spy.names, published);
        // An empty list has no last element to ask for, and a store that published nothing still
        // has no highlight, hence "-".
        QCOMPARE(nameOf(store.highlightedBeatID()), published.isEmpty() ? u"-"_qs : published.last());
    }

    // setSource only stores the beat. The highlight is derived from the sources when
    // updateHighlightedBeat runs, a step that callers of setInteraction do not need.
    void writingASourceAnnouncesNothingUntilUpdated()
    {
        AudioStoryArcInteractionStore store;
        Published spy(store);
        store.setSource(Slot::rowControlFocus, beatID('A'));
        QCOMPARE(store.rowControlFocus(), beatID('A'));
        QCOMPARE(spy.names, QStringList{});
        QCOMPARE(store.highlightedBeatID(), std::nullopt);

        store.updateHighlightedBeat();
        QCOMPARE(spy.names, QStringList{"A"});
        QCOMPARE(store.highlightedBeatText(), beatID('A').toString(QUuid::WithoutBraces).toUpper());
    }

    void clearingEndsTheHighlight()
    {
        AudioStoryArcInteractionStore store;
        store.setInteraction(Slot::rowHover, beatID('A'), true);
        store.setInteraction(Slot::chartFocus, beatID('B'), true);
        Published spy(store);
        // Row hover on A hides chart focus on B. The single "-" shows that both are gone before
        // the change is announced, so B never flashes up in between.
        store.clearSources();
        QCOMPARE(spy.names, QStringList{"-"});
        for (Slot slot : {Slot::chartHover, Slot::chartFocus, Slot::rowHover, Slot::rowControlHover,
                          Slot::rowControlFocus})
            QCOMPARE(store.source(slot), std::nullopt);

        // The highlight is already absent, so a second clearing adds no entry.
        store.clearSources();
        QCOMPARE(spy.names, QStringList{"-"});
    }

    void pruning_data()
    {
        QTest::addColumn<AudioStoryArcModel>("model");
        // Sources are pruned one at a time, so a beat the model lost may be published on the way.
        QTest::addColumn<QStringList>("published");
        QTest::addColumn<QString>(
            "remaining"); // chartHover, chartFocus, rowHover, rowControlHover, rowControlFocus

        QTest::newRow("model keeps every beat") << readyModel(u"ABC"_qs) << QStringList{} << u"-AB-C"_qs;
        QTest::newRow("hovered row gone") << readyModel(u"AC"_qs) << QStringList{"C"} << u"-A--C"_qs;
        // Row hover B goes first and uncovers C, then row control focus C goes and uncovers A.
        // With the two pruned the other way round, C would never be published.
        QTest::newRow("only chart focus kept") << readyModel(u"A"_qs) << QStringList{"C", "A"} << u"-A---"_qs;
        QTest::newRow("none kept") << readyModel(u"D"_qs) << QStringList{"C", "-"} << u"-----"_qs;
        QTest::newRow("empty model") << readyModel(QString()) << QStringList{"C", "-"} << u"-----"_qs;
        // The story contains A, B and C, but its file is not the expected one, so the model
        // accepts none of them.
        QTest::newRow("model of another file")
            << AudioStoryArcModel::build(story({beat('A', 0), beat('B', 1), beat('C', 2)}), otherFile)
            << QStringList{"C", "-"} << u"-----"_qs;
    }

    void pruning()
    {
        QFETCH(AudioStoryArcModel, model);
        QFETCH(QStringList, published);
        QFETCH(QString, remaining);

        AudioStoryArcInteractionStore store;
        // Three slots hold three different beats, so the rows can tell which one was pruned. Row
        // hover is the strongest of them, which makes B the highlight at the start.
        store.setInteraction(Slot::chartFocus, beatID('A'), true);
        store.setInteraction(Slot::rowHover, beatID('B'), true);
        store.setInteraction(Slot::rowControlFocus, beatID('C'), true);
        QCOMPARE(nameOf(store.highlightedBeatID()), u"B"_qs);

        Published spy(store);
        store.pruneSources(model);
        QCOMPARE(spy.names, published);
        QString names;
        for (Slot slot : {Slot::chartHover, Slot::chartFocus, Slot::rowHover, Slot::rowControlHover,
                          Slot::rowControlFocus})
            names += nameOf(store.source(slot));
        QCOMPARE(names, remaining);
    }

    // The steps share one pair of stores, and each starts from the state the previous one left, so
    // their order matters.
    void followingTheDetailState()
    {
        const AudioStoryDetail first = story({beat('A', 0), beat('B', 1), beat('C', 2, u"climax"_qs)});
        AudioStoryArcModelStore models(loaded(first), file);
        AudioStoryArcInteractionStore interaction;
        interaction.setInteraction(Slot::chartHover, beatID('B'), true);
        Published spy(interaction);

        // The same detail again builds nothing and keeps everything.
        std::optional<QUuid> selected = beatID('A');
        selected = followArcDetailState(models, interaction, selected, loaded(first), file);
        QCOMPARE(nameOf(selected), u"A"_qs);
        QCOMPARE(models.buildCount(), 1);

        // A rebuilt model that still holds every beat keeps selection, sources and highlight.
        selected =
            followArcDetailState(models, interaction, selected, loaded(story(first.beats, u"V2"_qs)), file);
        // The new title alone makes the input differ, which is enough for a second build.
        QCOMPARE(models.buildCount(), 2);
        QCOMPARE(nameOf(selected), u"A"_qs);
        QCOMPARE(interaction.chartHover(), beatID('B'));
        QCOMPARE(spy.names, QStringList{});

        // Selected and hovered beats gone: the label candidate is selected and the hover ends.
        selected = followArcDetailState(models, interaction, selected,
                                        loaded(story({beat('D', 0), beat('C', 1, u"climax"_qs)})), file);
        // D comes first in the story, but C is chosen because its "climax" role makes it the label
        // candidate.
        QCOMPARE(nameOf(selected), u"C"_qs);
        QCOMPARE(interaction.chartHover(), std::nullopt);
        QCOMPARE(spy.names, QStringList{"-"});

        // Without a label candidate the first beat is selected.
        selected = followArcDetailState(models, interaction, std::nullopt,
                                        loaded(story({beat('F', 1), beat('E', 0)})), file);
        // E is listed second but has position 0, so "first" means first by position.
        QCOMPARE(nameOf(selected), u"E"_qs);

        // A model that is not ready leaves the selection absent.
        interaction.setInteraction(Slot::rowControlFocus, beatID('E'), true);
        // The story still contains E, yet the focus on it is dropped along with the selection,
        // because a model with an identity mismatch has no valid beats.
        selected =
            followArcDetailState(models, interaction, selected, loaded(story({beat('E', 0)})), otherFile);
        QCOMPARE(selected, std::nullopt);
        QCOMPARE(models.model()->phase, AudioStoryArcPhase::identityMismatch);
        QCOMPARE(interaction.highlightedBeatID(), std::nullopt);

        // A detail that is no longer loaded clears model, selection and sources.
        selected = followArcDetailState(models, interaction, selected, loaded(story({beat('E', 0)})), file);
        // Selection and hover are filled again so that the loading state has something to clear.
        interaction.setInteraction(Slot::rowHover, beatID('E'), true);
        QCOMPARE(nameOf(selected), u"E"_qs);
        AudioStoryDetailState loading;
        loading.kind = AudioStoryDetailState::Kind::loading;
        selected = followArcDetailState(models, interaction, selected, loading, file);
        QCOMPARE(selected, std::nullopt);
        // Here there is no model at all, unlike the mismatch above, where a model existed and
        // carried the phase.
        QCOMPARE(models.model(), std::nullopt);
        QCOMPARE(models.input(), std::nullopt);
        QCOMPARE(interaction.rowHover(), std::nullopt);
        QCOMPARE(interaction.highlightedBeatID(), std::nullopt);
    }
};

TAVLIN_TEST(AudioStoryArcHoverTest)

} // namespace audio_story_arc_hover_test

#include "AudioStoryArcHoverTest.moc"
