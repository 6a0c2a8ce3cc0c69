// Where a picture goes in a frame of another shape without being stretched: the largest
// rectangle of the picture's aspect that fits, centred, with bars left and right or above
// and below (the host leaves them transparent).
#pragma once

namespace fxhost {

struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// `aspect`: the picture's width over its height as shown (pixel aspect included). A fit
// within a pixel of the whole frame takes the whole frame: rounding makes no bar.
Placement fitInside(double aspect, int frameWidth, int frameHeight);

}  // namespace fxhost
