/*
 * Checks that scenario settings survive being written down and read back, first as bare documents
 * and then through a composer with a draft store attached. The document tests call the encoder and
 * decoder directly. The composer tests drive updateContext and updateDraft, then change project or
 * file and look at which settings return. Whole-project separation, per-file choices and a restart
 * over the same folder are covered in turn. Each test builds its own store and composer, so the
 * tests share no state and can run in any order.
 */
#include "ScenarioComposerFixture.h"

#include "api/RecordCoding.h"
#include "content/ScenarioDraftStore.h"
#include "media/PrivateFiles.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace scenario_draft_store_test {

using namespace tavlin;
using namespace tavlin::composertest;

namespace {

// Settings with something in every field.
ScenarioDraft everyField()
{
    // The scalar settings here differ from those of a fresh draft, for example documentary instead
    // of wedding and low instead of balanced. A field lost in encoding would come back as its
    // default and break the equality check, so a new field needs a non-default value here too.
    ScenarioDraft draft;
    draft.projectType = ScenarioProjectType::documentary;
    // Takes an identifier from the presets of the same project type, so type and direction agree.
    // constFirst needs that list to be non-empty.
    draft.directionID = ScenarioDirectionPreset::presets(ScenarioProjectType::documentary).constFirst().id;
    draft.title = QStringLiteral("Garage days");
    // The quotes, the line break and the Cyrillic word make the text depend on correct escaping
    // and on an encoding that keeps non-Latin letters.
    draft.wishes = QStringLiteral("Start with the keys, end on the \"first\" customer.\nКороче.");
    draft.filmLength = ScenarioFilmLength::episodeLength;
    draft.density = ScenarioDensity::low;
    draft.selectedSpeakers = {QStringLiteral("Anna"), QStringLiteral("Boris")};
    draft.guaranteeSpeakers = true;
    draft.selectedThemes = {QStringLiteral("work"), QStringLiteral("family")};
    draft.primaryTheme = QStringLiteral("work");
    draft.themeEmphasis = {{QStringLiteral("work"), ScenarioEmphasis::strong}};
    draft.selectedMotifs = {QStringLiteral("keys")};
    draft.pinnedOpening = QStringLiteral("the keys");
    draft.pinnedClosing = QStringLiteral("the customer");
    draft.pinnedInclude = {QStringLiteral("the loan")};
    draft.pinnedExclude = {QStringLiteral("the fight")};
    draft.useOnlyManualSelection = true;
    draft.focusAreas = {QStringLiteral("craft")};
    draft.exclusions = {QStringLiteral("money")};
    draft.focusStrength = ScenarioFocusStrength::subtle;
    return draft;
}

} // namespace

// QTest runs the private slots as test functions. Q_OBJECT in a .cpp file needs the .moc include
// at the end, after the class is complete.
class ScenarioDraftStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void documentsKeepEveryFieldAndOnlyTheirProject()
    {
        // The stored record joins the settings to the file they were made on and a flag that the
        // composer later reports through themesTouched.
        const StoredScenarioDraft stored{everyField(), fileF, true};
        const QByteArray document = encodeStoredScenarioDraft(projectA, stored);
        QCOMPARE(decodeStoredScenarioDraft(document, projectA), std::optional(stored));
        // The project identifier is part of the document and is checked on reading, so a document
        // filed under the wrong project gives nothing instead of foreign settings.
        QCOMPARE(decodeStoredScenarioDraft(document, projectB), std::nullopt);
        // The same settings give the same bytes, whatever order the sets were filled in.
        StoredScenarioDraft again = stored;
        // The same two themes in the opposite order. Sets have no stable iteration order, so equal
        // bytes require the encoder to put the names in a fixed one.
        again.draft.selectedThemes = {QStringLiteral("family"), QStringLiteral("work")};
        QCOMPARE(encodeStoredScenarioDraft(projectA, again), document);
        // The notes do contain a line break, so this holds because it is escaped inside the string
        // and the document is written compactly.
        QVERIFY(!document.contains('\n'));
    }

    // A length still to be chosen stays unchosen; a document from before there was such a state
    // keeps the length it had or, with none written, the default.
    void aLengthStillToChooseIsKept()
    {
        StoredScenarioDraft stored{everyField(), fileF, false};
        // Unchosen is written as an explicit null. Leaving the key out would read back as the
        // default length, which is what the second half of this test expects of a document without
        // the key.
        stored.draft.filmLength.reset();
        const QByteArray document = encodeStoredScenarioDraft(projectA, stored);
        QVERIFY(document.contains("\"film_length\":null"));
        QCOMPARE(decodeStoredScenarioDraft(document, projectA), std::optional(stored));

        const QByteArray project = coding::uuidText(projectA).toLatin1();
        const auto older = decodeStoredScenarioDraft("{\"schema_version\":1,\"project_id\":\"" + project +
                                                         "\",\"draft\":{\"wishes\":\"x\"}}",
                                                     projectA);
        // Ends the test when decoding gave nothing, so the optional is not dereferenced empty
        // below.
        QVERIFY(older);
        QCOMPARE(older->draft.filmLength, ScenarioDraft{}.filmLength);
    }

    // QTest calls this function first and then runs damagedDocuments once for each row, fetching
    // the columns by the names given here.
    void damagedDocuments_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("readable");
        const QByteArray project = coding::uuidText(projectA).toLatin1();
        QTest::newRow("not JSON") << QByteArray("{\"draft\":") << false;
        QTest::newRow("a list") << QByteArray("[]") << false;
        QTest::newRow("another version")
            << QByteArray("{\"schema_version\":2,\"project_id\":\"" + project + "\",\"draft\":{}}") << false;
        QTest::newRow("no draft") << QByteArray("{\"schema_version\":1,\"project_id\":\"" + project + "\"}")
                                  << false;
        // The document itself is sound, so it has to be accepted: "forever" falls back to the
        // default length, the number 7 to empty notes, while "high" is read as written.
        QTest::newRow("unknown length and a number for the notes")
            << QByteArray("{\"schema_version\":1,\"project_id\":\"" + project +
                          "\",\"draft\":{\"film_length\":\"forever\",\"wishes\":7,\"density\":\"high\"}}")
            << true;
    }
    void damagedDocuments()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, readable);
        const auto stored = decodeStoredScenarioDraft(document, projectA);
        QCOMPARE(stored.has_value(), readable);
        // Rows expected to be unreadable are finished here, as they have no fields to compare.
        if (!stored)
            return;
        // A field that cannot be read takes its default; the others are kept.
        QCOMPARE(stored->draft.filmLength, ScenarioDraft{}.filmLength);
        QCOMPARE(stored->draft.wishes, QString());
        QCOMPARE(stored->draft.density, ScenarioDensity::high);
        // The readable row names no file, and that reads as no file instead of making the document
        // invalid.
        QCOMPARE(stored->fileID, std::nullopt);
    }

    // Notes typed in one project never reach another; each project finds its own again.
    void notesAndChoicesBelongToTheirProject()
    {
        ComposerFixture f;
        // The store is attached before the first context, so the settings of both projects pass
        // through it from the start.
        f->setDraftStore(std::make_shared<VolatileScenarioDraftStore>());
        f->updateContext(contextOf(projectA, fileF));
        f->updateDraft([](ScenarioDraft &d) {
            d.wishes = QStringLiteral("Only the vows");
            d.density = ScenarioDensity::high;
            d.selectedSpeakers = {QStringLiteral("Anna")};
        });
        // Keeps a copy of the whole draft, so the return to this project is compared on all its
        // settings and not just on the three edited above.
        const ScenarioDraft inA = f->draft();

        f->updateContext(contextOf(projectB, fileG));
        QCOMPARE(f->draft().wishes, QString());
        QCOMPARE(f->draft().density, ScenarioDraft{}.density);
        QVERIFY(f->draft().selectedSpeakers.isEmpty());
        QCOMPARE(f->updateDraftBaseline(), std::nullopt); // A's unused edits are kept, not pending here
        f->updateDraft([](ScenarioDraft &d) { d.wishes = QStringLiteral("Funny bits"); });

        f->updateContext(std::nullopt); // the project closes
        f->updateContext(contextOf(projectA, fileF));
        QCOMPARE(f->draft(), inA);
        f->updateContext(contextOf(projectB, fileG));
        QCOMPARE(f->draft().wishes, QStringLiteral("Funny bits"));
    }

    // Choices made on one file's material stay with that file; the story's shape stays with the
    // project.
    void materialChoicesComeBackOnlyForTheirFile()
    {
        auto store = std::make_shared<VolatileScenarioDraftStore>();
        // Written straight to the store without a composer, so the settings below can have come
        // from nowhere but a load.
        StoredScenarioDraft stored{everyField(), fileF, true};
        store->save(projectA, stored);
        ComposerFixture f;
        f->setDraftStore(store);
        f->updateContext(
            contextOf(projectA, fileF, pinsOf(1), {QStringLiteral("Anna"), QStringLiteral("Boris")}));
        f->updateContext(contextOf(projectB)); // away and back: read again from the store
        f->updateContext(
            contextOf(projectA, fileF, pinsOf(1), {QStringLiteral("Anna"), QStringLiteral("Boris")}));
        QCOMPARE(f->draft().pinnedOpening, stored.draft.pinnedOpening);
        QCOMPARE(f->draft().selectedMotifs, stored.draft.selectedMotifs);
        QVERIFY(f->themesTouched());

        // A second composer on the same store. Pins and speakers match the first one's, which
        // leaves the file as the one difference that can explain the dropped opening and motifs.
        ComposerFixture g;
        g->setDraftStore(store);
        g->updateContext(
            contextOf(projectA, fileG, pinsOf(1), {QStringLiteral("Anna"), QStringLiteral("Boris")}));
        QCOMPARE(g->draft().wishes, stored.draft.wishes);
        QCOMPARE(g->draft().filmLength, stored.draft.filmLength);
        QCOMPARE(g->draft().pinnedOpening, std::nullopt);
        QVERIFY(g->draft().selectedMotifs.isEmpty());
        QVERIFY(!g->themesTouched());
    }

    // The settings outlive the process: a new store over the same folder reads what the last one
    // wrote, as a private file of the project's folder.
    void draftsSurviveARestart()
    {
        // The folder is deleted when this object goes out of scope, so it is declared before the
        // stores that work in it.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        {
            // This block destroys the first composer before the second store is created, so the
            // two halves have just the folder path in common.
            ComposerFixture f;
            f->setDraftStore(std::make_shared<FileScenarioDraftStore>(root.path()));
            f->updateContext(contextOf(projectA, fileF));
            f->updateDraft([](ScenarioDraft &d) { d.wishes = QStringLiteral("Кольца и клятвы"); });
            // A second edit to the same project must add to the stored settings, not replace them:
            // both notes and length are expected back below.
            f->updateDraft([](ScenarioDraft &d) { d.filmLength = ScenarioFilmLength::short_; });
            f->updateContext(contextOf(projectB, fileG));
            // No change of project follows this edit, so it must reach the disk without one.
            f->updateDraft([](ScenarioDraft &d) { d.wishes = QStringLiteral("B only"); });
        }
        auto store = std::make_shared<FileScenarioDraftStore>(root.path());
        const QString path = store->draftFilePath(projectA);
        struct stat status
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        // The mask strips the file type bits: a regular file with mode 0100600 gives 0600, read
        // and write for the owner and nothing for others.
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
        ComposerFixture f;
        f->setDraftStore(store);
        f->updateContext(contextOf(projectA, fileF));
        QCOMPARE(f->draft().wishes, QStringLiteral("Кольца и клятвы"));
        QCOMPARE(f->draft().filmLength, ScenarioFilmLength::short_);
        f->updateContext(contextOf(projectB, fileG));
        QCOMPARE(f->draft().wishes, QStringLiteral("B only"));

        // A project with nothing stored, or a damaged document, starts from the default settings.
        QFile damaged(store->draftFilePath(projectB));
        // Truncating removes the valid document, so no readable remainder is left behind the
        // broken text.
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("{not json");
        // Closing flushes the buffered bytes, which have to be on disk before the next store reads
        // them.
        damaged.close();
        // A new store has not loaded this project before, so its answer comes from the damaged
        // file and not from settings held in memory.
        auto fresh = std::make_shared<FileScenarioDraftStore>(root.path());
        QCOMPARE(fresh->draft(projectB), std::nullopt);
        QCOMPARE(fresh->draft(QUuid::createUuid()), std::nullopt);
    }
};

TAVLIN_TEST(ScenarioDraftStoreTest)

} // namespace scenario_draft_store_test

#include "ScenarioDraftStoreTest.moc"
