// Downsampling of a float image by an integer factor through a filter's weights.
#pragma once

#include <cstdint>

class FilterFunction;
class Image;

// destination = source without a border of `border` pixels, shrunk by `factor`; each output component is the
// filter-weighted sum over its source window, clamped to [0, maximum]. Throws ImageExcep for a factor below 1.
void downsampleImage(int32_t factor, int32_t border, const FilterFunction& filter, const Image& source,
                     Image& destination, float maximum);
