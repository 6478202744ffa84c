/*
 * Two kinds of plain value that can be compared as a whole. The engine's state holds one of three
 * cases, each with only the data that case has, so a version can't be read from a failed state. A
 * recovery record's owner has an equality and an order that agree, so it can be a key in a sorted
 * container.
 */
#pragma once

#include <QString>
#include <QUuid>

#include <compare>
#include <variant>

namespace tavlin {

// State of the local engine as the window shows it.
struct EngineState
{
    struct Starting
    {
        bool operator==(const Starting &) const = default;
    };
    struct Ready
    {
        QString version;
        bool operator==(const Ready &) const = default;
    };
    struct Failed
    {
        QString message;
        bool operator==(const Failed &) const = default;
    };

    // A default-constructed state equals starting().
    std::variant<Starting, Ready, Failed> value = Starting{};

    static EngineState starting() { return {Starting{}}; }
    static EngineState ready(QString version) { return {Ready{std::move(version)}}; }
    static EngineState failed(QString message) { return {Failed{std::move(message)}}; }

    template<class Case> bool is() const { return std::holds_alternative<Case>(value); }
    // Null when another case is held. The pointer refers into value, so it must not outlive this
    // object or an assignment to it.
    template<class Case> const Case *as() const { return std::get_if<Case>(&value); }

    bool operator==(const EngineState &) const = default;
};

// A recovery record that could not be stored on this machine.
struct RecoveryPersistenceOwner
{
    enum class Kind { timelineSummary, audioIdentity };
    Kind kind = Kind::audioIdentity;
    QUuid projectID; // timelineSummary only

    static RecoveryPersistenceOwner timelineSummary(QUuid projectID) { return {Kind::timelineSummary, projectID}; }
    static RecoveryPersistenceOwner audioIdentity() { return {Kind::audioIdentity, {}}; }

    friend bool operator==(const RecoveryPersistenceOwner &a, const RecoveryPersistenceOwner &b)
    {
        // The project ID counts for timelineSummary only, so two audioIdentity owners are equal
        // whatever their projectID holds.
        return a.kind == b.kind && (a.kind != Kind::timelineSummary || a.projectID == b.projectID);
    }
    friend bool operator<(const RecoveryPersistenceOwner &a, const RecoveryPersistenceOwner &b)
    {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        // Two audioIdentity owners are never less than one another, which matches their equality.
        // Across kinds, timelineSummary sorts first because it is declared first.
        return a.kind == Kind::timelineSummary && a.projectID < b.projectID;
    }
};

} // namespace tavlin
