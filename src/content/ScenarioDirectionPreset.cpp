/*
 * Holds six fixed tables of four narrative directions and serves them as QString-based presets, by
 * project type or by type and id. The tables are plain UTF-16 literals; presetsFrom turns each
 * into a list, and presets() does that for all six on its first call, keeping the lists in one
 * function-local static. Later calls only index that static, and preset() searches the list that
 * presets() returns, so both share the same data and the same fallback. The hash covers the same
 * fields as the defaulted equality, so presets can be keys in Qt's hashed containers.
 */
#include "content/ScenarioDirectionPreset.h"

#include <QHashFunctions>

#include <array>

namespace tavlin {

namespace {

// A table row made of bare pointers to literals, so the tables allocate nothing; the QStrings are
// made later, in presetsFrom. The six texts share one type, so a row with two of them swapped
// still compiles and shows up only as wrong text. Long texts are split into adjacent literals that
// the compiler joins without a separator, which is why each piece but the last ends in its own
// space.
struct PresetText
{
    // The key that preset() searches by. Ids are also stored outside these tables: a default
    // ScenarioDraft starts with "family-vows", so renaming that row alone would leave the draft's
    // direction without a match.
    const char16_t *id;
    const char16_t *title;
    const char16_t *description;
    // Like risk, a short phrase with no closing full stop, whereas description ends in one.
    const char16_t *bestFor;
    const char16_t *risk;
    // Describes in words the arc that archetype gives as a value, so a change to one usually calls
    // for a change to the other.
    const char16_t *backendDirection;
    // Each table uses latePeak, midPeak, rising and flat exactly once, so within one project type
    // the archetype also singles out one preset.
    ScenarioDirectionArchetype archetype;
};

// Celebration keeps its chronological preset second and its mid-peak one third.
const PresetText weddingPresets[] = {
    {u"family-vows", u"Family & Vows",
     u"A warm, classic film: an opening, a gradual build, a peak on the vows, and a gentle resolution.",
     u"old-school wedding sensibilities, parents", u"can feel a touch predictable",
     u"Romantic + family-balanced wedding film. Warm classic arc: opening, gradual build, peak on vows, soft "
     u"resolution. Emphasise family speeches and the couple's promises.",
     ScenarioDirectionArchetype::latePeak},
    {u"emotional-peak", u"Emotional Peak",
     u"A dramaturgical narrative: a peak in the middle, dense vows set against the parents' tears.",
     u"those who love strong drama", u"the peak may arrive too early",
     u"Dramaturgical wedding film with emotional peak in the middle. Dense vows next to parents' tears. "
     u"Allow tonal contrasts including the MC's moments of humour.",
     ScenarioDirectionArchetype::midPeak},
    {u"camera-roll", u"Camera Roll",
     u"The material in order, with balanced pacing. Trust the flow of the day — let the film unfold as it "
     u"happened.",
     u"first projects, trusting the material", u"fewer directorial accents",
     u"Camera-roll-style wedding film: chronological, balanced pacing, follow the day as it unfolds. Trust "
     u"the material; minimal editorial reordering.",
     ScenarioDirectionArchetype::rising},
    {u"free-form", u"Free-form",
     u"No structural preset. Tavlin assembles from the strongest moments, without a rigid dramatic arc.",
     u"experimental projects, documentaries", u"the structure may feel uneven",
     u"Free-form wedding film with no structural preset. Assemble from the strongest standout moments "
     u"without enforcing a dramatic arc.",
     ScenarioDirectionArchetype::flat},
};

// The last row has the same id and title as the wedding "free-form" row but its own description
// and direction, so an id means nothing without its project type. Row order matters too: moving
// another row to the top changes which direction serves as the fallback.
const PresetText documentaryPresets[] = {
    {u"subject-driven", u"Subject's Voice",
     u"The story is built around the main subject: introduction, context, and a climax on the key "
     u"revelation.",
     u"intimate portraits, single-subject documentaries", u"secondary voices can get lost",
     u"Documentary film driven by the main subject's voice. Late-peak arc: introduce the subject, build "
     u"context, climax on key revelation or transformation, resolve with reflection.",
     ScenarioDirectionArchetype::latePeak},
    {u"thematic-mosaic", u"Themes & Motifs",
     u"Several voices converge on a central theme. Contrasting tones, recurring motifs.",
     u"issue documentaries, multi-subject", u"can drag without a strong editorial voice",
     u"Theme-driven documentary with mid-peak emotional arc. Multiple voices converge on a central theme; "
     u"allow tonal contrasts and recurring motifs across speakers.",
     ScenarioDirectionArchetype::midPeak},
    {u"chronological", u"Chronological",
     u"A linear retelling of events. Minimal reordering — we trust the course of the story itself.",
     u"process documentaries, journalistic material", u"can feel like reportage rather than cinema",
     u"Chronological documentary recap. Follow the timeline of events; minimal reordering. Let the narrative "
     u"develop as it actually unfolded.",
     ScenarioDirectionArchetype::rising},
    {u"free-form", u"Free-form", u"An episodic mosaic with no rigid arc. Allows tonal jumps.",
     u"experimental projects, essays", u"can feel like a collection rather than a film",
     u"Free-form documentary mosaic. Assemble strongest moments without enforcing a single arc. Allow "
     u"episodic structure and tonal jumps.",
     ScenarioDirectionArchetype::flat},
};

// The archetype gives only the coarse shape and the texts place it more finely: "highlight-reel"
// is midPeak, while its description puts the peaks in the first third.
const PresetText creatorPresets[] = {
    {u"personal-narration", u"Personal Voice",
     u"The creator guides the viewer through the material. The climax is a reflection or payoff at the end.",
     u"vlogs, life updates, story-time", u"can lose momentum without visual scenes",
     u"Creator-driven long-form video. Late-peak arc: personal narration throughout, build to a reflective "
     u"insight or payoff, gentle resolution. Voice-over centric.",
     ScenarioDirectionArchetype::latePeak},
    {u"highlight-reel", u"Highlight Reel",
     u"A dense pace, emotional peaks in the first third, the best moments compressed.",
     u"best-of, year-in-review, recap", u"leaves little room for context",
     u"High-energy highlight reel for creator content. Mid-peak arc with dense emotional moments early; "
     u"allow rapid tonal shifts. Best moments compressed.",
     ScenarioDirectionArchetype::midPeak},
    {u"day-in-life", u"Day in the Life",
     u"A chronological flow of the day — from morning to evening. Trusting its natural rhythm.",
     u"DITL, travel, routines", u"can feel too even without editorial accents",
     u"Day-in-the-life chronological flow. Rising arc: morning to evening progression, accumulating moments. "
     u"Trust the natural rhythm of the day.",
     ScenarioDirectionArchetype::rising},
    {u"free-form", u"Free-form", u"An episodic structure. The strongest moments shape the form themselves.",
     u"experiments, mixed content", u"the structure may feel uneven",
     u"Free-form creator content. Episodic mosaic of strongest moments without enforced arc. Tonal "
     u"flexibility, multi-peak structure.",
     ScenarioDirectionArchetype::flat},
};

// A row carries a single archetype even when its text asks for several peaks, as "energy-driven"
// does, so that detail reaches a reader only through the texts.
const PresetText eventPresets[] = {
    {u"keynote-anchor", u"Keynote Speaker",
     u"A recap built around the key talk: warm-up, development, and a climax on the main insight.",
     u"keynote-driven events", u"secondary speakers can get lost",
     u"Event recap anchored on keynote speakers. Late-peak arc: warm-up, build, climax on main keynote "
     u"insight, resolve with audience reactions.",
     ScenarioDirectionArchetype::latePeak},
    {u"energy-driven", u"Room Energy", u"A dense pace: audience reactions, several peaks, panel exchanges.",
     u"conferences, lively panel discussions", u"without structure it can feel chaotic",
     u"High-energy event recap with mid-peak arc. Dense audience reactions, multiple emotional peaks, panel "
     u"exchanges. Tonal contrasts allowed.",
     ScenarioDirectionArchetype::midPeak},
    {u"agenda-flow", u"By the Agenda",
     u"A linear retelling by schedule — talks follow the order they ran on the day.",
     u"corporate and educational events", u"can feel like a formal report",
     u"Chronological event recap following the agenda. Linear flow through scheduled talks; trust the "
     u"planned structure of the day.",
     ScenarioDirectionArchetype::rising},
    {u"free-form", u"Free-form",
     u"The strongest moments from across the day, with no rigid structure. Allows tonal jumps.",
     u"highlight reels, social media", u"the reel may not cohere into a film",
     u"Free-form event recap. Strongest moments across the day without enforced arc. Allow tonal jumps "
     u"between talks, panels, audience moments.",
     ScenarioDirectionArchetype::flat},
};

// Here rising does not mean chronological: "demo-walkthrough" builds feature by feature towards a
// key capability. The arrows in its description are not ASCII, so the compiler has to read this
// source as UTF-8.
const PresetText commercialPresets[] = {
    {u"brand-story", u"Brand Story",
     u"The founder's voice, the brand's story, a climax on the value proposition, and a closing CTA.",
     u"brand videos, founder narratives", u"can feel like a long advert",
     u"Brand-story commercial film. Late-peak arc: founder voice opening, brand origin and values build, "
     u"climax on the value proposition, resolve with call-to-action.",
     ScenarioDirectionArchetype::latePeak},
    {u"testimonial", u"Customer Voices",
     u"Customer voices up front, a peak on the transformation/result, a close of social proof and CTA.",
     u"testimonial videos, case studies", u"without editing, a string of talking heads",
     u"Testimonial-driven commercial. Mid-peak arc: customer voices early, peak on transformation/result, "
     u"resolve with social proof and CTA.",
     ScenarioDirectionArchetype::midPeak},
    {u"demo-walkthrough", u"Product Demo",
     u"A step-by-step feature walkthrough: feature → demo → value → CTA. A logical build.",
     u"product demos, walkthroughs", u"can turn into a list rather than storytelling",
     u"Product demo walkthrough. Rising arc: feature-by-feature build, peak on key capability, finale with "
     u"CTA. Logical progression of value.",
     ScenarioDirectionArchetype::rising},
    {u"free-form", u"Free-form", u"A brand mosaic with no rigid structure — sizzle reel, brand mood, recap.",
     u"sizzle reels, brand-mood video", u"can lose the message without strong editing",
     u"Free-form commercial cut. Mosaic of brand moments without enforced arc. Tonal flexibility — for "
     u"sizzle-reels, brand-mood films, recap content.",
     ScenarioDirectionArchetype::flat},
};

// Position does not tell the archetype: index 1 is rising here but midPeak in the other five
// tables, so code that needs a certain arc has to read the archetype field. The "free-form" title,
// description and risk equal the wedding ones; bestFor and backendDirection set the two presets
// apart.
const PresetText celebrationPresets[] = {
    {u"hero-portrait", u"Hero Portrait",
     u"A portrait of the guest of honor through the voices of their people: family, friends, their own words "
     u"at the peak.",
     u"milestone birthdays, anniversaries, farewells", u"quiet guests can fade into the background",
     u"Celebration film as a portrait of the guest of honor told through the voices of their people. "
     u"Late-peak arc: open on the warmest specific story, build from past (childhood, shared history) to "
     u"present, peak on the guest of honor's own words, soft resolution. Family toasts and friends' stories "
     u"carry the film.",
     ScenarioDirectionArchetype::latePeak},
    {u"chronicle", u"Evening Chronicle",
     u"The party as it unfolded: arrival, toasts in order, cake and dancing. Minimal reordering.",
     u"first projects, trusting the material", u"fewer directorial accents",
     u"Chronological celebration chronicle: follow the party as it unfolded — arrival, toasts in order, "
     u"cake, dancing. Balanced pacing, minimal editorial reordering. Trust the flow of the evening.",
     ScenarioDirectionArchetype::rising},
    {u"toasts-first", u"Best Toasts",
     u"The strongest toasts and stories packed tight, an emotional peak in the middle, laughter next to "
     u"tears.",
     u"toast-rich parties, big guest lists", u"the peak may arrive too early",
     u"Toast-driven celebration film with an emotional peak in the middle. Densest, most specific toasts and "
     u"friend stories packed early; allow tonal contrasts — touching family words next to funny stories. "
     u"Skip template congratulations.",
     ScenarioDirectionArchetype::midPeak},
    {u"free-form", u"Free-form",
     u"No structural preset. Tavlin assembles from the strongest moments, without a rigid dramatic arc.",
     u"experimental cuts, mixed material", u"the structure may feel uneven",
     u"Free-form celebration film with no structural preset. Assemble from the strongest standout moments of "
     u"the party without enforcing a dramatic arc.",
     ScenarioDirectionArchetype::flat},
};

// Converts one table into owned strings. The parameter is a reference to an array of exactly four
// rows, so a table with three or five rows fails to compile instead of yielding a short or cut
// list.
QList<ScenarioDirectionPreset> presetsFrom(const PresetText (&texts)[4])
{
    QList<ScenarioDirectionPreset> presets;
    // Same number as the array bound above, so the four appends never regrow the list.
    presets.reserve(4);
    for (const PresetText &text : texts) {
        // Members are filled by position, so this order must follow the declaration order in
        // ScenarioDirectionPreset. Without a length argument fromUtf16 reads up to the terminating
        // zero, which the literals supply.
        presets.append({QString::fromUtf16(text.id), QString::fromUtf16(text.title),
                        QString::fromUtf16(text.description), QString::fromUtf16(text.bestFor),
                        QString::fromUtf16(text.risk), QString::fromUtf16(text.backendDirection),
                        text.archetype});
    }
    return presets;
}

} // namespace

// The table is built once, and the language makes that first initialisation safe when several
// threads arrive together. The returned reference points into the static, so callers may keep it
// between calls without copying the list.
const QList<ScenarioDirectionPreset> &ScenarioDirectionPreset::presets(ScenarioProjectType type)
{
    // Indexed by the project type in declaration order.
    static const std::array<QList<ScenarioDirectionPreset>, 6> table{
        presetsFrom(weddingPresets), presetsFrom(documentaryPresets), presetsFrom(creatorPresets),
        presetsFrom(eventPresets),   presetsFrom(commercialPresets),  presetsFrom(celebrationPresets),
    };
    // The unsigned type lets one comparison guard both ends: a negative value would wrap to a huge
    // index and fail the test below.
    const auto index = std::size_t(type);
    // Indexes 0 to 5 select their own list; 6 or more selects index 0, the wedding presets. A new
    // project type would therefore show wedding directions until a seventh list is added and the
    // array size raised to match.
    return table[index < table.size() ? index : 0];
}

// Returns a copy, so the caller can change or keep the result without touching the shared table.
std::optional<ScenarioDirectionPreset> ScenarioDirectionPreset::preset(ScenarioProjectType type,
                                                                       QStringView id)
{
    // A linear scan is enough for four entries. A type outside the table searches the wedding
    // presets, because presets() applies its fallback first.
    for (const ScenarioDirectionPreset &candidate : presets(type)) {
        // The comparison is case-sensitive and takes the whole id: "chronicle" matches among the
        // celebration presets, while "Chronicle" or "camera-roll" does not.
        if (candidate.id == id)
            return candidate;
    }
    // An empty id also ends here, since no row has one.
    return std::nullopt;
}

// Lives in the same namespace as the type so that Qt's containers find it by argument-dependent
// lookup.
size_t qHash(const ScenarioDirectionPreset &preset, size_t seed) noexcept
{
    // Equal presets must hash equally, so a field left out of operator== must not stay here. A new
    // member belongs in this list as well, or presets differing only in it will collide.
    return qHashMulti(seed, preset.id, preset.title, preset.description, preset.bestFor, preset.risk,
                      preset.backendDirection, int(preset.archetype));
}

} // namespace tavlin
