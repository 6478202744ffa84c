#pragma once

namespace tavlin {

// Rebuilds a restored timeline's local locators; the model only needs to know whether the open
// project has one.
class TimelineLocatorRederiver
{
public:
    virtual ~TimelineLocatorRederiver() = default;
};

} // namespace tavlin
