#pragma once

namespace Dispatchly {

// A caption's custom rectangle in terminal pixels.
struct CaptionPosition
{
    int x = 0;
    int y = 0;
    int height = 0;
    int width = 0;
};

// Where the caption area lies (the caption page's position keys).
enum CaptionPlace : unsigned
{
    PlaceTop = 0,
    PlaceMiddle = 1,
    PlaceBottom = 2,
    PlaceCustom = 3,
};

} // namespace Dispatchly
