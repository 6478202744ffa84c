#pragma once

namespace tavlin {

// A documented failure reply whose decoded body the caller needs (the material-revision conflict).
template<class Body> struct APIStructuredResponseError
{
    Body body{};
    int statusCode = 0;

    friend bool operator==(const APIStructuredResponseError &, const APIStructuredResponseError &) = default;
};

} // namespace tavlin
