#pragma once

#include <variant>

namespace tavlin::GeneratedAPI {

enum class PatchState { value, omitted, null };

// One field of a partial update: set to a value, left out of the body, or sent as null.
template<typename T> class PatchField
{
public:
    PatchField() = default; // omitted

    static PatchField value(T payload) { return PatchField(std::move(payload)); }
    static PatchField omitted() { return PatchField(); }
    static PatchField null() { return PatchField(Null{}); }

    PatchState state() const { return PatchState(m_state.index()); }
    // The value in the value state, else nullptr.
    const T *payload() const { return std::get_if<T>(&m_state); }

    bool operator==(const PatchField &) const = default;

private:
    struct Omitted
    {
        bool operator==(const Omitted &) const = default;
    };
    struct Null
    {
        bool operator==(const Null &) const = default;
    };
    explicit PatchField(T payload) : m_state(std::in_place_index<0>, std::move(payload)) {}
    explicit PatchField(Null) : m_state(std::in_place_index<2>) {}

    // Alternatives in the order of PatchState.
    std::variant<T, Omitted, Null> m_state{std::in_place_index<1>};
};

} // namespace tavlin::GeneratedAPI
