#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavlin::devcloud {

// The story plan of a processed file: rows over its strongest lines, shaped by the saved plan
// preferences. Rows keep their marks (removed, added, finale) so the preview can show them.
struct PlanRow
{
    QJsonObject segment;
    bool removed = false;
    bool added = false;
    bool finale = false;
};
std::vector<PlanRow> planRows(const QJsonObject &content);
// The preferences as saved, with their defaults.
QJsonObject planPrefs(const QJsonObject &content);
// "off", "guide" or "strict"; "off" also when planning is disabled.
QString planMode(const QJsonObject &content);
// A row's record: id, role ("opening", "body", "destination" among the rows that are not
// removed), quote, speaker, times, segment id and window.
QJsonObject planRowRecord(const PlanRow &row, qsizetype index, qsizetype first, qsizetype last);
// The plan rows as records in plan order, with the role of each among the kept ones.
QJsonArray planRecords(const std::vector<PlanRow> &rows);

// One event of a generation stream, before the identity is added.
struct PlannedEvent
{
    QString type;
    QJsonObject payload;
};

// What a generation writes: the events before the terminal one, then the story (its segments in
// order) or the error that ends it instead.
struct GenerationPlan
{
    std::vector<PlannedEvent> events;
    QJsonArray segments;
    QJsonObject error;       // {"code": ..., further members}; empty when the story is written
    QJsonArray drops;        // the quotes left out before writing, as the version's journal lists them
    QJsonObject degradation; // the story's degradation metadata; empty when none
    QJsonArray planItems;    // the plan rows the generation followed
    QString title;           // a title of the generator's own, used when the request has none
    QString spine;
};

// A story generation of the request (the checked body with its defaults filled in).
GenerationPlan planStory(const QJsonObject &content, const QJsonObject &request);
// A Short around candidate short_id of the summary.
GenerationPlan planShort(const QJsonObject &content, const QJsonObject &request);

// The title as the file's stories do not hold it yet: a repeated one takes the next free number.
QString distinctTitle(const QString &title, const QJsonArray &stories);

} // namespace tavlin::devcloud
